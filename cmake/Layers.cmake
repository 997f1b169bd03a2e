# One OBJECT library per layer, built only when its folders have sources
# (EXCLUDE: a regex of sources left out).
# A layer may span several folders (DIR a b ...); each folder gets its own test
# binary from tests/<folder name>/.
#
# Besides the shipped library, each layer's objects also make an internal
# shared library, kelm_<layer>_dso, linking those of the layers below it; the
# tests, benchmarks and tools link these (they need the internal symbols the
# shipped library hides). A changed file then re-links its layer's library and
# the shipped one, not every executable: executables do not re-link when only
# a shared library they link changed.
set(KELM_LAYERS "")
set(CMAKE_LINK_DEPENDS_NO_SHARED ON CACHE BOOL "" FORCE)

function(kelm_layer name)
  cmake_parse_arguments(L "" "EXCLUDE" "DIR;DEPS" ${ARGN})
  set(srcs "")
  set(testdirs "")
  foreach(d ${L_DIR})
    file(GLOB_RECURSE dsrcs CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.c)
    list(APPEND srcs ${dsrcs})
    get_filename_component(folder ${d} NAME)
    list(APPEND testdirs ${folder})
    set(KELM_FOLDER_LAYER_${folder} ${name} CACHE INTERNAL "")
  endforeach()
  if(L_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  if(NOT srcs)
    return()
  endif()
  list(REMOVE_AT testdirs 0)
  set(KELM_LAYER_TESTDIRS_${name} "${name};${testdirs}" CACHE INTERNAL "")
  add_library(kelm_${name} OBJECT ${srcs})
  target_link_libraries(kelm_${name} PUBLIC kelm_deps)
  foreach(d ${L_DIR})
    target_include_directories(kelm_${name} PUBLIC ${CMAKE_SOURCE_DIR}/${d})
  endforeach()
  add_library(kelm_${name}_dso SHARED $<TARGET_OBJECTS:kelm_${name}>)
  target_link_libraries(kelm_${name}_dso PUBLIC kelm_deps)
  target_include_directories(kelm_${name}_dso PUBLIC $<TARGET_PROPERTY:kelm_${name},INTERFACE_INCLUDE_DIRECTORIES>)
  set_target_properties(kelm_${name}_dso PROPERTIES OUTPUT_NAME kelm-internal-${name}
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/internal)
  foreach(dep ${L_DEPS})
    if(TARGET kelm_${dep})
      target_link_libraries(kelm_${name} PUBLIC kelm_${dep})
      target_link_libraries(kelm_${name}_dso PUBLIC kelm_${dep}_dso)
    endif()
  endforeach()
  set(KELM_LAYERS ${KELM_LAYERS} ${name} PARENT_SCOPE)
endfunction()

# All layer objects, for the shared library, the host and the tools.
function(kelm_all_objects out)
  set(objs "")
  foreach(l ${KELM_LAYERS})
    list(APPEND objs "$<TARGET_OBJECTS:kelm_${l}>")
  endforeach()
  set(${out} "${objs}" PARENT_SCOPE)
endfunction()

# The shipped library: every layer's objects; it exports only its entry points
# (the JNI functions, JNI_OnLoad and the C surface of include/kelm/kelm.h), and
# a host sees only that header.
function(kelm_shared_library)
  kelm_all_objects(objs)
  set(KELM_LAYERS_ALL "${KELM_LAYERS}" CACHE INTERNAL "")
  add_library(kelm SHARED ${objs})
  target_link_libraries(kelm PRIVATE kelm_deps)
  target_include_directories(kelm INTERFACE $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include>
                                            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # libkelm.so -> libkelm.so.MAJOR (the SONAME) -> libkelm.so.MAJOR.MINOR.PATCH
  set_target_properties(kelm PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  set(map ${CMAKE_SOURCE_DIR}/cmake/libkelm.map)
  target_link_options(kelm PRIVATE -Wl,--version-script=${map})
  target_link_options(kelm PRIVATE $<$<CONFIG:Release>:-Wl,--gc-sections>)
  # Complete in itself; the sanitizer runtimes are not linked into libraries under clang.
  if(NOT KELM_SANITIZE AND NOT KELM_TSAN AND NOT KELM_FUZZ)
    target_link_options(kelm PRIVATE -Wl,-z,defs)
  endif()
  set_target_properties(kelm PROPERTIES LINK_DEPENDS ${map})
endfunction()

function(kelm_layer_tests)
  foreach(l ${KELM_LAYERS})
    foreach(t ${KELM_LAYER_TESTDIRS_${l}})
      kelm_folder_tests(${l} ${t})
    endforeach()
  endforeach()
endfunction()

# The test binary <folder>_tests from tests/<folder>/, over the objects of layer l.
function(kelm_folder_tests l t)
  file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${t}/*.cpp)
  if(KELM_TESTS_EXCLUDE)
    list(FILTER tsrcs EXCLUDE REGEX "${KELM_TESTS_EXCLUDE}")
  endif()
  if(NOT tsrcs)
    return()
  endif()
  add_executable(${t}_tests ${tsrcs})
  target_link_libraries(${t}_tests PRIVATE kelm_${l}_dso GTest::gtest GTest::gmock)
  target_include_directories(${t}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/${t})
  target_compile_definitions(${t}_tests PRIVATE
    KELM_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KELM_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # The folder's test main lives in tests/<folder>/ when it needs one; otherwise gtest's.
  file(GLOB has_main ${CMAKE_SOURCE_DIR}/tests/${t}/main.cpp)
  if(NOT has_main)
    target_link_libraries(${t}_tests PRIVATE GTest::gtest_main)
  endif()
  add_test(NAME ${t} COMMAND ${t}_tests --gtest_color=no WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${t} PROPERTIES TIMEOUT 600)
endfunction()

# Links the internal libraries of the named layers (and the library's dependencies).
function(kelm_link_layers target)
  foreach(l ${ARGN})
    if(TARGET kelm_${l}_dso)
      target_link_libraries(${target} PRIVATE kelm_${l}_dso)
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE kelm_deps)
endfunction()
