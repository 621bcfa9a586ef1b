# The layer rule as two tests: the sources keep it, and the check itself catches an offence.
add_test(NAME layer_rule COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-layers.sh ${CMAKE_SOURCE_DIR})
add_test(NAME layer_rule_self_test COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-layers.sh --self-test)
