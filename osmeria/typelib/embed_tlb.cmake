# Writes the binary type library as a C++ byte table:
#   cmake -DTLB=<talvane.tlb> -DOUT=<file.cpp> -P embed_tlb.cmake
# The table defines kTalvaneTypeLib and kTalvaneTypeLibSize (talvane.h).
file(READ ${TLB} bytes HEX)
string(LENGTH "${bytes}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REPEAT "0x..," 16 row)  # CMake's expressions have no counted repeats
string(REGEX REPLACE "(${row})" "\\1\n  " bytes "${bytes}")
file(WRITE ${OUT}.tmp
  "// Generated from talvane.tlb by embed_tlb.cmake; do not edit.\n"
  "#include <cstddef>\n\n"
  "extern const unsigned char kTalvaneTypeLib[];\n"
  "extern const std::size_t kTalvaneTypeLibSize;\n\n"
  "const unsigned char kTalvaneTypeLib[] = {\n  ${bytes}\n};\n"
  "const std::size_t kTalvaneTypeLibSize = ${size};\n")
file(RENAME ${OUT}.tmp ${OUT})
