# Writes a C++ source that holds the bytes of INPUT as the array NAME.
file(READ "${INPUT}" content HEX)
string(LENGTH "${content}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
file(WRITE "${OUTPUT}"
    "// Generated from ${INPUT}; do not edit.\n"
    "extern const char ${NAME}[];\n"
    "extern const unsigned long ${NAME}Size;\n"
    "const char ${NAME}[] = {${bytes} 0};\n"
    "const unsigned long ${NAME}Size = ${byte_count};\n")
