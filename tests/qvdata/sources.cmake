# The data module's test program's sources, shared by the test build and the ThreadSanitizer
# build (tsan.cmake).
set(qvdata_test_sources
  ${CMAKE_CURRENT_LIST_DIR}/test_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_text_util.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_packed_number.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_table_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_hz2py.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_gateway_token.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_wsclient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_query_builders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_dispatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_slow_gateway.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_response_pipeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_detachable_receiver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_subscription.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_module_end_to_end.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_push_channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_marketing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_gateway_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_convert_quotes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_convert_bars.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_convert_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_convert_news.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_settings_use.cpp
)
