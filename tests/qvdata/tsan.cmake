# The data module's tests under ThreadSanitizer, with the stand-ins they start in-process.
include(${CMAKE_CURRENT_LIST_DIR}/sources.cmake)
qv_add_tsan_test(qvdata_tests qvdata ${qvdata_test_sources})
target_link_libraries(qvdata_tests PRIVATE qvdata_static qv_test_support qv_push_core qv_marketing_core qv_gateway_core)
qv_build_path(QV_PINYIN_TXT "${CMAKE_BINARY_DIR}/PinYin.txt")
add_dependencies(qvdata_tests qv_pinyin_text)
