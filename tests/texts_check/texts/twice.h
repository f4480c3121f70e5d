/* The same text again: 「二度書いた文」. */
inline constexpr char kTwice[] = "二度書いた文";
inline constexpr char kOnce[] = u8"一度だけの文";
