# Extras of the bridge tests (jni_tests): the desktop Java side, and, outside the
# sanitizer builds (the JVM uses SIGSEGV internally), a real JVM run under
# -Xcheck:jni against Java classes of our own.
if(NOT TARGET jni_tests)
  return()
endif()

if(TARGET kelm_host_javaside)
  target_link_libraries(jni_tests PRIVATE kelm_host_javaside)
endif()

# The stop tests write real zips and serve patches over HTTPS with the shell
# tests' helpers.
target_sources(jni_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/shell/support/NginxTls.cpp
               ${CMAKE_SOURCE_DIR}/tests/shell/support/TempDir.cpp
               ${CMAKE_SOURCE_DIR}/tests/shell/support/ZipBuilder.cpp)
target_include_directories(jni_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/shell)

if(JNI_FOUND AND Java_FOUND AND NOT KELM_SANITIZE AND NOT KELM_TSAN)
  include(UseJava)
  set(KELM_JNI_JAVA_DIR ${CMAKE_SOURCE_DIR}/tests/jni/java)
  file(GLOB_RECURSE KELM_JNI_JAVA_SRCS CONFIGURE_DEPENDS ${KELM_JNI_JAVA_DIR}/*.java)
  add_jar(kelm_jni_test_classes SOURCES ${KELM_JNI_JAVA_SRCS}
          OUTPUT_DIR ${CMAKE_BINARY_DIR}/jni-test-classes)
  get_target_property(KELM_JNI_TEST_JAR kelm_jni_test_classes JAR_FILE)
  add_dependencies(jni_tests kelm_jni_test_classes)

  get_filename_component(KELM_JVM_DIR ${JAVA_JVM_LIBRARY} DIRECTORY)
  target_link_libraries(jni_tests PRIVATE ${JAVA_JVM_LIBRARY})
  # The natives are looked up in the test executable itself.
  set_target_properties(jni_tests PROPERTIES ENABLE_EXPORTS ON BUILD_RPATH ${KELM_JVM_DIR})
  target_compile_definitions(jni_tests PRIVATE
    KELM_JVM_TESTS=1 KELM_JNI_TEST_JAR="${KELM_JNI_TEST_JAR}")
  set_tests_properties(jni PROPERTIES
    FAIL_REGULAR_EXPRESSION "WARNING in native method;FATAL ERROR in native method")
endif()

# The city road end to end runs the sample pack through the program's start-up.
if(TARGET samplepack)
  add_dependencies(jni_tests samplepack)
  add_test(NAME city_road COMMAND jni_tests --gtest_color=no --gtest_filter=CityRoad.*
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(city_road PROPERTIES TIMEOUT 120)
endif()

# The shipped library in a real JVM: the activity class loads libkelm.so with
# System.loadLibrary("kelm") from the build folder, under -Xcheck:jni, and the
# road runs against the gateway simulator until the game data is loaded.
if(JNI_FOUND AND Java_FOUND AND NOT KELM_SANITIZE AND NOT KELM_TSAN AND TARGET kelm
   AND TARGET gateway-sim AND TARGET samplepack)
  set(KELM_JVM_ROAD_DIR ${CMAKE_SOURCE_DIR}/tests/jvm)
  file(GLOB_RECURSE KELM_JVM_ROAD_JAVA CONFIGURE_DEPENDS ${KELM_JVM_ROAD_DIR}/java/*.java)
  add_jar(kelm_jvm_road_classes SOURCES ${KELM_JVM_ROAD_JAVA} OUTPUT_DIR ${CMAKE_BINARY_DIR}/jvm-road-classes)
  get_target_property(KELM_JVM_ROAD_JAR kelm_jvm_road_classes JAR_FILE)
  add_executable(jvm-road ${KELM_JVM_ROAD_DIR}/JvmRoad.cpp)
  target_include_directories(jvm-road PRIVATE ${JNI_INCLUDE_DIRS} ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(jvm-road PRIVATE ${JAVA_JVM_LIBRARY} ${CMAKE_DL_LIBS})
  get_filename_component(KELM_JVM_DIR ${JAVA_JVM_LIBRARY} DIRECTORY)
  set_target_properties(jvm-road PROPERTIES BUILD_RPATH ${KELM_JVM_DIR})
  add_dependencies(jvm-road kelm kelm_jvm_road_classes samplepack)
  add_test(NAME jvm-road COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/run-demo ${CMAKE_BINARY_DIR}
           --jvm $<TARGET_FILE:jvm-road> ${KELM_JVM_ROAD_JAR})
  set_tests_properties(jvm-road PROPERTIES TIMEOUT 120 RUN_SERIAL ON)
endif()
