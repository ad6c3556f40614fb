# cmake -DIN=FILE -DOUT=FILE.cpp -DNAME=IDENTIFIER -P EmbedFile.cmake: writes a source file that
# holds FILE's bytes as `const unsigned char sd::NAME[]` and their count as `sd::NAME_SIZE`, so a
# file the program cannot do without is compiled into it.
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(SIZE "${IN}" size)
file(WRITE "${OUT}.tmp"
  "// Generated from ${IN} by cmake/EmbedFile.cmake; do not edit.\n"
  "#include <cstddef>\n"
  "namespace sd {\n"
  "extern const unsigned char ${NAME}[];\n"
  "extern const std::size_t ${NAME}_SIZE;\n"
  "alignas(16) const unsigned char ${NAME}[] = {${bytes}};\n"
  "const std::size_t ${NAME}_SIZE = ${size};\n"
  "}  // namespace sd\n")
# Written whole, then moved, so an interrupted build never leaves half a file.
file(RENAME "${OUT}.tmp" "${OUT}")
