# Turns the text change log (one entry a line) into the RCDATA resource
# "ResChanges": each line ended by a zero byte.
# Usage: cmake -DIN=changes.txt -DOUT=changes.rc -P changelog.cmake
file(STRINGS ${IN} lines ENCODING UTF-8)
set(rc "// Made from ${IN} by cmake/changelog.cmake.\nResChanges RCDATA\nBEGIN\n")
foreach(line IN LISTS lines)
  string(REPLACE "\\" "\\\\" line "${line}")
  string(REPLACE "\"" "\"\"" line "${line}")
  string(APPEND rc "    \"${line}\\0\",\n")
endforeach()
string(APPEND rc "END\n")
file(WRITE ${OUT}.tmp "${rc}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
