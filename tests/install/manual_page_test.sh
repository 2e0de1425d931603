#!/usr/bin/env bash
# The built manual page formats without a single groff warning, and man
# shows it with its sections.
set -uo pipefail
page=${1:?usage: manual_page_test.sh PATH/zev.1}
if ! command -v groff >/dev/null 2>&1; then
  echo "skipped: groff is not installed"
  exit 77
fi
warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "FAIL: groff warns about $page:" >&2
  echo "$warnings" >&2
  exit 1
fi
if command -v man >/dev/null 2>&1; then
  shown=$(MANWIDTH=80 man -l "$page" 2>&1) || { echo "FAIL: man -l $page failed: $shown" >&2; exit 1; }
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS CONFIGURATION FILES ENVIRONMENT "EXIT STATUS" EXAMPLES \
    "SEE ALSO"; do
    grep -qx "$section" <<<"$shown" || { echo "FAIL: man -l shows no $section section" >&2; exit 1; }
  done
fi
echo "ok"
