// Times the thread builder on a million-record index beside a plain copy of
// the same file (with the keys read by the builder, and handed to it as the
// scan hands them), and beside the plain reference on 50,000 records. Prints
// figures; asserts nothing. Run from a scratch directory: it writes there.
// With --order INDEX... it times only the order step (order_threads) on the
// keys of each given index, e.g. ones the scan made of generated logs (the
// peak RSS then holds the keys read beforehand).
// With --phases INDEX [RUNS [COPY_WORKERS [WINDOW_RECORDS]]] it times the steps of threading a given index
// one by one instead (reading the keys, the order, the copy, removing the
// copy), the index itself left as it is.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "index/index_file.h"
#include "thread/ordered_copy.h"
#include "thread/reference_threads_for_test.h"
#include "thread/thread_builder.h"
#include "thread/thread_keys.h"
#include "thread/thread_order.h"

namespace zev {
namespace {

// The shape of the replies of a generated log.
enum class Threads {
  lasting,    // a reply answers the first entry or another reply of a thread begun at most 300 articles before
  unbounded,  // a reply answers any of the last few hundred articles, so threads never end
};

// A log of 10 conferences of mixed sizes: numbers count up per conference
// (wrapping at 16 bits), about 60 % of the articles are replies.
// Returns the share of replies.
double make_index(const std::string& path, uint32_t count, uint32_t seed, Threads threads) {
  const uint32_t reply_percent = threads == Threads::lasting ? 75 : 70;
  const uint32_t reach = threads == Threads::lasting ? 100 : 300;  // articles back that a reply may answer
  uint32_t reply_count = 0;
  const std::vector<std::string> names = {"comp.lang.c", "fj.rec.animation", "inbox", "talk.misc", "sci.space",
                                          "biz.jobs", "rec.travel", "news.admin", "alt.test", "soc.culture"};
  const std::vector<double> weights = {30, 20, 14, 10, 8, 6, 5, 4, 2, 1};
  std::mt19937 random(seed);
  std::discrete_distribution<size_t> which(weights.begin(), weights.end());
  std::vector<uint16_t> next_number(names.size());
  for (uint16_t& n : next_number) n = static_cast<uint16_t>(random() % 5000);
  // By conference: each recent article's number and the number of its thread's first entry.
  std::vector<std::vector<std::pair<uint16_t, uint16_t>>> recent(names.size());
  BinaryFile file;
  if (!file.open(path, OpenMode::create)) std::exit(2);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t c = which(random);
    IndexRecord r;
    r.depth = -1;
    r.seq = static_cast<int16_t>(static_cast<uint16_t>(i));
    r.number = static_cast<int16_t>(next_number[c]++);
    set_text_field(r.conference, sizeof r.conference, names[c].data(), names[c].size());
    auto& seen = recent[c];
    uint16_t thread = static_cast<uint16_t>(r.number);
    if (names[c] != "inbox" && !seen.empty() && random() % 100 < reply_percent) {
      const size_t back = std::min<size_t>(seen.size(), 1 + random() % reach);
      const auto& answered = seen[seen.size() - back];
      const uint16_t age = static_cast<uint16_t>(r.number - answered.second);
      if (threads == Threads::unbounded || age <= 300) {
        r.reply_to = static_cast<int16_t>(random() % 3 == 0 ? answered.second : answered.first);
        thread = answered.second;
      }  // after a thread has died down, an article begins a new one
    }
    if (r.reply_to != 0) ++reply_count;
    seen.emplace_back(static_cast<uint16_t>(r.number), thread);
    if (seen.size() > 600) seen.erase(seen.begin(), seen.begin() + 300);
    const std::string id = "ABC" + std::to_string(10000 + random() % 90000);
    set_text_field(r.author_id, sizeof r.author_id, id.data(), id.size());
    set_text_field(r.author_handle, sizeof r.author_handle, "\x82\xa0\x82\xa2\x82\xa4", 6);
    const std::string subject = "Re: \x83\x65\x83\x58\x83\x67 " + std::to_string(i % 977);
    set_text_field(r.subject, sizeof r.subject, subject.data(), subject.size());
    r.lines = static_cast<int16_t>(random() % 60);
    r.offset = i * 900u;
    if (!append_record(file, r)) std::exit(2);
  }
  if (!file.close()) std::exit(2);
  return count == 0 ? 0.0 : 100.0 * reply_count / count;
}

struct Run {
  double seconds;
  long max_rss_kib;
};

// Runs work in a child process so that its peak memory is its own.
Run run_in_child(const std::function<bool()>& work) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) ::_exit(work() ? 0 : 1);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "a timed run failed\n");
  return {seconds, usage.ru_maxrss};
}

void copy_file(const std::string& from, const std::string& to) {
  const std::string command = "cp " + from + " " + to;
  if (std::system(command.c_str()) != 0) std::exit(2);
}

void report(const char* what, std::vector<Run> runs) {
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
  long rss = 0;
  for (const Run& r : runs) rss = std::max(rss, r.max_rss_kib);
  std::printf("%-40s min %8.3f s  median %8.3f s  max %8.3f s  peak RSS %6.1f MiB\n", what, runs.front().seconds,
              runs[runs.size() / 2].seconds, runs.back().seconds, static_cast<double>(rss) / 1024.0);
}

void time_million(int repeats, Threads threads, const char* shape) {
  const double replies = make_index("bench.idx", 1000000, 1, threads);
  std::printf("-- 1,000,000 records, %s, %.0f %% replies\n", shape, replies);
  std::vector<Run> copies, threaded, with_keys;
  for (int i = 0; i < repeats; ++i) {
    std::remove("copy.idx");  // cp writes a new file, as the builder does
    copies.push_back(run_in_child([] { return std::system("cp bench.idx copy.idx") == 0; }));
    copy_file("bench.idx", "zev_temp.idx");
    threaded.push_back(run_in_child([] { return thread_index_file("zev_temp.idx", "tree.idx"); }));
  }
  // The program's keys come from the scan as it writes the records; here
  // they are read before the clock starts (after the runs above, so that
  // only these children hold them, as the program does).
  ThreadKeys scan_keys;
  {
    BinaryFile index;
    if (!index.open("bench.idx", OpenMode::read) || !read_thread_keys(index, 1000000, scan_keys)) std::exit(2);
  }
  for (int i = 0; i < repeats; ++i) {
    copy_file("bench.idx", "zev_temp.idx");
    // The child's copy of the keys is its own to give away.
    with_keys.push_back(run_in_child(
        [&scan_keys] { return thread_index_file("zev_temp.idx", "tree.idx", CopyPlan{}, nullptr, &scan_keys); }));
  }
  report("cp of the 1,000,000-record index", copies);
  report("threading 1,000,000 records", threaded);
  report("  with the keys from the scan", with_keys);
}

void time_fifty_thousand(int repeats) {
  const double replies = make_index("small.idx", 50000, 2, Threads::lasting);
  std::printf("-- 50,000 records, lasting threads, %.0f %% replies\n", replies);
  std::vector<Run> threads, reference;
  for (int i = 0; i < repeats; ++i) {
    copy_file("small.idx", "zev_temp.idx");
    threads.push_back(run_in_child([] { return thread_index_file("zev_temp.idx", "tree.idx"); }));
    copy_file("small.idx", "ref.idx");
    // Tables as large as the input: the groups and chains here outgrow 300 slots and 10 levels.
    reference.push_back(
        run_in_child([] { return reference_thread_index("ref.idx", "ref-tree.idx", ReferenceTables{50001, 50002}); }));
  }
  report("threading 50,000 records", threads);
  report("plain reference on 50,000 records", reference);
  std::printf("same output: %s\n", std::system("cmp -s zev_temp.idx ref.idx") == 0 ? "yes" : "NO");
}

// The order step alone on the keys of an existing index, each run in a
// child process of its own as the program runs it once: the memory it
// takes is new to it. The clock runs in the child, from the keys to the order.
void time_order(const char* path, int repeats) {
  BinaryFile index;
  if (!index.open(path, OpenMode::read)) std::exit(2);
  const uint64_t count = index.size() / kRecordSize;
  ThreadKeys keys;
  if (!read_thread_keys(index, static_cast<uint32_t>(count), keys)) std::exit(2);
  std::printf("-- %s: %llu records, %u groups\n", path, static_cast<unsigned long long>(count), static_cast<unsigned>(keys.groups.size()));
  std::vector<Run> runs;
  for (int i = 0; i < repeats; ++i) {
    int seconds_pipe[2];
    if (::pipe(seconds_pipe) != 0) std::exit(2);
    const Run run = run_in_child([&] {
      const auto start = std::chrono::steady_clock::now();
      const ThreadOrder order = order_threads(std::move(keys));
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      return order.position.size() == count && ::write(seconds_pipe[1], &seconds, sizeof seconds) == sizeof seconds;
    });
    double seconds = 0;
    if (::read(seconds_pipe[0], &seconds, sizeof seconds) != sizeof seconds) std::exit(2);
    ::close(seconds_pipe[0]);
    ::close(seconds_pipe[1]);
    runs.push_back({seconds, run.max_rss_kib});
  }
  report("order_threads", runs);
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
  std::printf("%-40s %.1f ns per record at the median\n", "", 1e9 * runs[runs.size() / 2].seconds / static_cast<double>(std::max<uint64_t>(count, 1)));
}

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void report_phase(const char* what, std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  std::printf("%-8s min %7.3f s  median %7.3f s  max %7.3f s\n", what, seconds.front(), seconds[seconds.size() / 2],
              seconds.back());
}

// The steps of thread_index_file on index_path, timed one by one; the
// threaded copy goes to a scratch file beside it and is removed again.
int time_phases(const std::string& index_path, int repeats, const CopyPlan& plan) {
  std::vector<double> keys_s, order_s, copy_s, remove_s;
  uint64_t records = 0;
  for (int i = 0; i < repeats; ++i) {
    BinaryFile index;
    if (!index.open(index_path, OpenMode::read)) return 2;
    records = index.size() / kRecordSize;
    ThreadKeys keys;
    Clock::time_point start = Clock::now();
    if (!read_thread_keys(index, static_cast<uint32_t>(records), keys)) return 2;
    keys_s.push_back(seconds_since(start));
    start = Clock::now();
    ThreadOrder order = order_threads(std::move(keys));
    order_s.push_back(seconds_since(start));
    const std::string tree_path = index_path + ".phases-tree";
    BinaryFile tree;
    // Opened as the program opens its own (reading and writing, 0600).
    std::remove(tree_path.c_str());
    if (!tree.open(tree_path, OpenMode::create_private)) return 2;
    start = Clock::now();
    if (!copy_in_order(index, tree, std::move(order), plan) || !tree.close()) return 2;
    copy_s.push_back(seconds_since(start));
    index.close();
    start = Clock::now();
    std::remove(tree_path.c_str());
    remove_s.push_back(seconds_since(start));
  }
  std::printf("-- %s: %llu records, %d runs\n", index_path.c_str(), static_cast<unsigned long long>(records), repeats);
  report_phase("keys", keys_s);
  report_phase("order", order_s);
  report_phase("copy", copy_s);
  report_phase("remove", remove_s);
  return 0;
}

}  // namespace
}  // namespace zev

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--order") {
    const int repeats = 7;
    for (int i = 2; i < argc; ++i) zev::time_order(argv[i], repeats);
    return 0;
  }
  if (argc > 2 && std::string(argv[1]) == "--phases") {
    zev::CopyPlan plan;
    if (argc > 4) plan.workers = static_cast<unsigned>(std::max(1, std::atoi(argv[4])));
    if (argc > 5) plan.window_records = static_cast<uint32_t>(std::max(1, std::atoi(argv[5])));
    return zev::time_phases(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 5, plan);
  }
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  zev::time_million(repeats, zev::Threads::lasting, "threads that die down");
  zev::time_million(repeats, zev::Threads::unbounded, "threads that never end");
  zev::time_fifty_thousand(std::min(repeats, 3));
  for (const char* name : {"bench.idx", "copy.idx", "zev_temp.idx", "small.idx", "ref.idx"}) std::remove(name);
  return 0;
}
