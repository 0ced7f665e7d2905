#!/usr/bin/env bash
# The test program of the small project: probe.sh steady|once|always (see CMakeLists.txt).
case $1 in
  once)
    if [ -n "${TARVIX_FAIL_ONCE:-}" ] && [ ! -e "$TARVIX_FAIL_ONCE" ]; then
      touch "$TARVIX_FAIL_ONCE"
      echo "failing once on purpose"
      exit 1
    fi ;;
  always)
    if [ -n "${TARVIX_FAIL_ALWAYS:-}" ]; then
      echo "failing on purpose"
      exit 1
    fi ;;
esac
exit 0
