// The check shared by the tables of scenarios that must fail: the run stopped at the case's line and
// said exactly what was expected there and what was found instead.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "app/scenario/runner.h"

namespace eyrie::app {

// `Case` holds the script that was run, the line it must stop at, and the expected and found texts.
template <typename Case>
void expectFailureAsTold(const std::optional<ScenarioFailure>& failure, const Case& c) {
    ASSERT_TRUE(failure) << c.script;
    EXPECT_EQ(failure->line, c.line);
    EXPECT_EQ(failure->expected, c.expected);
    EXPECT_EQ(failure->found, c.found);
}

}  // namespace eyrie::app
