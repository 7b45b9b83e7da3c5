# The minute model's tests under ThreadSanitizer, on JUCE's message loop without the GUI modules.
set(minute_dir ${PROJECT_SOURCE_DIR}/QvStock/minute)
qv_add_tsan_test(minute_model_tsan_tests minute
  ${CMAKE_CURRENT_LIST_DIR}/events_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_min_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_min_data_threads.cpp
  ${minute_dir}/data/day_store.cpp
  ${minute_dir}/data/local_time.cpp
  ${minute_dir}/data/min_data.cpp
  ${PROJECT_SOURCE_DIR}/QvData2/src/records.cpp)
target_include_directories(minute_model_tsan_tests PRIVATE
  ${PROJECT_SOURCE_DIR}/QvStock ${PROJECT_SOURCE_DIR}/QvData2/include)
target_link_libraries(minute_model_tsan_tests PRIVATE qv_tsan_juce)
