# The three layers are told apart by file name, so a reader sees the layer of a file at once:
#   foo.cpp     engine   (C++ standard library, ICU, libjpeg, giflib; never Qt)
#   foo_qt.cpp  services (engine + QtCore/QtGui/QtSvg + POSIX)
#   foo_ui.cpp  UI       (everything, Qt Widgets)
# Tests follow the same rule: foo_test.cpp (engine, GoogleTest), foo_qt_test.cpp (services,
# GoogleTest), foo_ui_test.cpp (widgets, QtTest, one executable per file).

# The layer of one source or test file, by its name.
function(hopp_layer_of file out)
  if(file MATCHES "_ui(_test)?\\.cpp$")
    set(${out} UI PARENT_SCOPE)
  elseif(file MATCHES "_qt(_test)?\\.cpp$")
    set(${out} SERVICES PARENT_SCOPE)
  else()
    set(${out} ENGINE PARENT_SCOPE)
  endif()
endfunction()

function(hopp_pick_layer out layer)
  set(picked)
  foreach(f IN LISTS ARGN)
    hopp_layer_of(${f} l)
    if(l STREQUAL layer)
      list(APPEND picked ${f})
    endif()
  endforeach()
  set(${out} ${picked} PARENT_SCOPE)
endfunction()

function(hopp_layer_sources out layer)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
  list(FILTER all EXCLUDE REGEX "/src/app/main\\.cpp$")
  hopp_pick_layer(picked ${layer} ${all})
  set(${out} ${picked} PARENT_SCOPE)
endfunction()

function(hopp_test_sources out layer)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*_test.cpp)
  hopp_pick_layer(picked ${layer} ${all})
  set(${out} ${picked} PARENT_SCOPE)
endfunction()

# A layer must not reach what lies above it: fail the configure step when a link or include
# property of `target` matches `pattern`. Called at the end of the top-level CMakeLists, after
# every target_link_libraries has run.
function(hopp_forbid target pattern what)
  foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES INCLUDE_DIRECTORIES)
    get_target_property(v ${target} ${prop})
    if(v AND "${v}" MATCHES "${pattern}")
      message(FATAL_ERROR "${target} must not use ${what} (found in ${prop}: ${v})")
    endif()
  endforeach()
endfunction()

# The engine stays free of Qt.
function(hopp_forbid_qt target)
  hopp_forbid(${target} "Qt[56]?::|Qt6|Qt5" "Qt")
endfunction()

# The services use QtCore, QtGui and QtSvg, never Qt Widgets.
function(hopp_forbid_qt_widgets target)
  hopp_forbid(${target} "Qt[56]?::Widgets|QtWidgets" "Qt Widgets")
endfunction()

function(hopp_gtest_suite name layer lib)
  hopp_test_sources(srcs ${layer})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${CMAKE_SOURCE_DIR}/tests/support/temp_tree.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/unprivileged.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${lib} GTest::gtest GTest::gtest_main GTest::gmock)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${layer})
endfunction()

function(hopp_qtest_suites lib)
  hopp_test_sources(srcs UI)
  foreach(f IN LISTS srcs)
    get_filename_component(n ${f} NAME_WE)
    add_executable(${n} ${f} ${CMAKE_SOURCE_DIR}/tests/support/temp_tree.cpp)
    target_include_directories(${n} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${n} PRIVATE ${lib} Qt6::Test)
    add_test(NAME ${n} COMMAND ${n})
    set_tests_properties(${n} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS UI)
  endforeach()
endfunction()

# The include rules of scripts/check-includes (folder order, the layers by file name, tools/ and
# bench/) as a step of the build: every library depends on it, so a wrong include fails
# `cmake --build` with the file, the line and the rule. It reruns when a source or the script
# changes; `qt_widgets_dir` is the QtWidgets include folder of the Qt the build uses.
function(hopp_include_check qt_widgets_dir)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp
    ${CMAKE_SOURCE_DIR}/tools/*.h ${CMAKE_SOURCE_DIR}/tools/*.cpp
    ${CMAKE_SOURCE_DIR}/bench/*.h ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  set(stamp ${CMAKE_BINARY_DIR}/include_check.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-includes
            --root ${CMAKE_SOURCE_DIR} --qt-widgets ${qt_widgets_dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/check-includes ${checked}
    COMMENT "Checking that every include runs downward"
    VERBATIM)
  add_custom_target(hopp_include_check DEPENDS ${stamp})
  add_test(NAME check_includes COMMAND ${Python3_EXECUTABLE}
           ${CMAKE_SOURCE_DIR}/tests/scripts/check_includes_test.py
           ${CMAKE_SOURCE_DIR}/scripts/check-includes)
  set_tests_properties(check_includes PROPERTIES LABELS ENGINE)
endfunction()

# The QtWidgets include folder of the Qt6::Widgets target.
function(hopp_qt_widgets_dir out)
  get_target_property(dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
  foreach(d IN LISTS dirs)
    if(d MATCHES "/QtWidgets/?$")
      set(${out} ${d} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "the QtWidgets include folder is not among Qt6::Widgets' (${dirs})")
endfunction()
