# Headers that nearly every source of a target parses again: Qt Widgets in the
# window, the program and their tests, GoogleTest in every test program. Each
# target compiles them once (a precompiled header) instead of once per source,
# which takes 5–20 % off a build from nothing. The headers are the
# public ones the sources include themselves; each source still includes what
# it uses, so it builds without them too (TORVIK_PRECOMPILE=OFF).
option(TORVIK_PRECOMPILE "Precompile the Qt and GoogleTest headers of each target" ON)

#   torvik_precompile(<target> [QT] [QTEST] [GTEST])
function(torvik_precompile target)
  if(NOT TORVIK_PRECOMPILE)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "QT;QTEST;GTEST" "" "")
  set(headers <string> <vector> <memory> <functional>)
  if(arg_QT)
    list(APPEND headers <QApplication> <QWidget> <QString> <QTimer> <QKeyEvent> <QPainter> <QImage> <QScreen>)
  endif()
  if(arg_QTEST)
    list(APPEND headers <QTest>)
  endif()
  if(arg_GTEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
