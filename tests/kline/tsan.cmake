# The K-line data models' tests under ThreadSanitizer, on JUCE's message loop without the GUI
# modules. The tests stand in for the data module, so the models' link to it stays out.
set(kline_dir ${PROJECT_SOURCE_DIR}/QvStock/kline)
file(GLOB kline_tsan_model_sources CONFIGURE_DEPENDS ${kline_dir}/model/*.cpp)
list(FILTER kline_tsan_model_sources EXCLUDE REGEX "/(kline_service|history_data_instance)\\.cpp$")
# The models keep their bars in the formula engine's bar sequences and hand them to it as its
# shared bar set; those two files of the engine come along, and so do the operations of the data
# module's records (a security's kind).
add_library(qv_kline_tsan_data STATIC ${kline_tsan_model_sources} ${kline_dir}/overlay/shape_overlay_data.cpp
  ${PROJECT_SOURCE_DIR}/QvStock/formula/src/bar_set.cpp ${PROJECT_SOURCE_DIR}/QvStock/formula/src/bar_sequence.cpp
  ${PROJECT_SOURCE_DIR}/QvData2/src/records.cpp)
target_include_directories(qv_kline_tsan_data PUBLIC
  ${PROJECT_SOURCE_DIR}/QvStock ${PROJECT_SOURCE_DIR}/QvStock/formula/include ${PROJECT_SOURCE_DIR}/QvData2/include)
target_link_libraries(qv_kline_tsan_data PUBLIC qv_tsan_juce Boost::headers Threads::Threads)
target_compile_options(qv_kline_tsan_data PRIVATE ${QV_WARNINGS})
qv_unity_build(qv_kline_tsan_data)

file(GLOB kline_tsan_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/model/*.cpp)
qv_add_tsan_test(kline_model_tests kline ${kline_tsan_test_sources})
target_link_libraries(kline_model_tests PRIVATE qv_kline_tsan_data)
target_include_directories(kline_model_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
