# Extras of the bridge tests (jni_tests): the desktop Java side, and, outside the
# sanitizer builds (the JVM uses SIGSEGV internally), a real JVM run under
# -Xcheck:jni against Java classes of our own.
if(NOT TARGET jni_tests)
  return()
endif()

if(TARGET kelm_host_javaside)
  target_link_libraries(jni_tests PRIVATE kelm_host_javaside)
endif()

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
