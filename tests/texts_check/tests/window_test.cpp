// The tests keep their own literals.
EXPECT_EQ(Status(), "テスト");
