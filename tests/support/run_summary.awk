# The last lines of tests/run, from CTest's JUnit report (--output-junit):
#
#   awk -v picked="CTEST OPTIONS" -f run_summary.awk RESULTS.xml
#
# Counts the tests that passed, failed and did not run, and gives each test
# that did not run the reason it printed: its first "SKIP: reason" line (the
# shell tests), or the line after "file:line: Skipped" (GTEST_SKIP). Two
# compat tests skipped without bcc end the run with
#   skipped: compat/ledger, compat/example_tally (bcc is not installed)
#   tests/run: NOT a full run: 2 of 2 tests skipped (2: bcc is not installed)
# Exits 0 when every test ran and passed, 1 when one failed, 2 when none
# failed but some did not run.

function attribute(line, key,    value) {
    value = line
    if (!sub(".*[ \t]" key "=\"", "", value))
        return ""
    sub(/".*/, "", value)
    return unescape(value)
}

function unescape(text) {
    gsub(/&lt;/, "<", text)
    gsub(/&gt;/, ">", text)
    gsub(/&quot;/, "\"", text)
    gsub(/&apos;/, "'", text)
    gsub(/&amp;/, "\\&", text)
    return text
}

/<testcase / {
    name = attribute($0, "name")
    status = attribute($0, "status")
    reason = ""
    in_output = 0
    after_gtest_skip = 0
    tests++
    next
}

/<system-out>/ {
    in_output = 1
    sub(/.*<system-out>/, "")
}

in_output && reason == "" {
    line = $0
    sub(/<\/system-out>.*/, "", line)
    if (after_gtest_skip && line != "")
        reason = unescape(line)
    else if (line ~ /^SKIP: /)
        reason = unescape(substr(line, 7))
    after_gtest_skip = line ~ /: Skipped$/
}

/<\/system-out>/ { in_output = 0 }

/<\/testcase>/ {
    if (status == "fail") {
        failed_names = failed_names (failed++ ? ", " : "") name
    } else if (status != "run") {
        if (reason == "")
            reason = "no reason given"
        if (!(reason in count))
            reasons[++reason_count] = reason
        names[reason] = names[reason] (count[reason]++ ? ", " : "") name
        skipped++
    }
}

END {
    if (tests == 0) {
        print "tests/run: FAILED: no test ran"
        exit 1
    }
    for (i = 1; i <= reason_count; i++)
        print "skipped: " names[reasons[i]] " (" reasons[i] ")"
    if (failed) {
        print "tests/run: FAILED: " failed " of " tests " tests failed: " failed_names \
            (skipped ? "; " skipped " more did not run" : "")
        exit 1
    }
    if (skipped) {
        why = ""
        for (i = 1; i <= reason_count; i++)
            why = why (i > 1 ? "; " : "") count[reasons[i]] ": " reasons[i]
        print "tests/run: NOT a full run: " skipped " of " tests " tests skipped (" why ")"
        exit 2
    }
    print "tests/run: all " tests " tests ran and passed" (picked != "" ? " (CTest options: " picked ")" : "")
}
