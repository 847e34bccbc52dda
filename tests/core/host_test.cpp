#include <gtest/gtest.h>

#include "testutil.h"

namespace {

TEST(PortableHost, ScriptedAnswersThenStyleDefault) {
    qvxtest::ScopedPortableHost h;
    h->answers = {qvx::kAnswerNo};
    EXPECT_EQ(qvx::kAnswerNo, qvx::host().ShowBox(nullptr, "a", "B", qvx::kBoxYesNo));
    EXPECT_EQ(qvx::kAnswerYes, qvx::host().ShowBox(nullptr, "b", "B", qvx::kBoxYesNo));
    EXPECT_EQ(qvx::kAnswerOk, qvx::host().ShowBox(nullptr, "c", "B", qvx::kBoxOk));
    ASSERT_EQ(3u, h->boxes.size());
    EXPECT_EQ("b", h->boxes[1].text);
}

}  // namespace
