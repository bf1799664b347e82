# A cold build spends much of its time parsing Qt's headers
# again for every file. Each target of many such files parses them once, into a
# precompiled header. A build through ccache keeps them off: ccache does not
# cache a file compiled with a precompiled header unless told to be sloppy, and
# it already saves the repeated work.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(_pch_default OFF)
else()
  set(_pch_default ON)
endif()
option(HEXHIVE_PCH "Precompiled headers for the targets of many Qt files"
       ${_pch_default})
if(NOT HEXHIVE_PCH)
  return()
endif()

set(_std <algorithm> <functional> <memory> <optional> <string> <string_view> <vector>)
set(_paint <QColor> <QFont> <QImage> <QPainter> <QPainterPath> <QString> <QTransform>)
set(_widgets <QGuiApplication> <QTimer> <QWidget> <QWindow> ${_paint})

# Each target's own header: one shared across targets would need every one of
# them compiled with the same options, which the tests' defines break.
function(hexhive_precompile target)
  if(TARGET ${target})
    target_precompile_headers(${target} PRIVATE ${ARGN} ${_std})
  endif()
endfunction()

# A precompiled header costs about what it saves on three files, so the targets
# of one or two Qt files compile without. GoogleTest's headers alone do not pay:
# a test file with them precompiled took longer (6.6 s against 5.9), its time
# being in compiling the tests' code.
hexhive_precompile(hexhive_art ${_paint})
hexhive_precompile(hexhive_host ${_widgets})
hexhive_precompile(test_art <gtest/gtest.h> ${_paint})
