# Build settings: constants of the program that a packager may change.
set(HEXHIVE_FILE_KEY "hX7#kq2w" CACHE STRING "Cipher key of the score file: eight printable ASCII characters")

string(LENGTH "${HEXHIVE_FILE_KEY}" _key_length)
if(NOT _key_length EQUAL 8 OR NOT HEXHIVE_FILE_KEY MATCHES "^[ -~]+$")
  message(FATAL_ERROR "HEXHIVE_FILE_KEY must be eight printable ASCII characters")
endif()
if(HEXHIVE_FILE_KEY MATCHES "[\"\\\\]")
  message(FATAL_ERROR "HEXHIVE_FILE_KEY must not hold a quote or a backslash")
endif()

# Debian keeps games and their tools in /usr/games; elsewhere they are ordinary programs.
include(GNUInstallDirs)
set(HEXHIVE_INSTALL_GAMEDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Folder under the prefix for the game and its tools (games for a Debian package)")
