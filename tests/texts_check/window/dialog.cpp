// A window that writes its own texts: "確認" in a comment is no literal.
void Ask() {
  ShowMessage(encoding::Sjis("よろしいですか？"), texts::Confirm().Sjis());
  const char* raw = R"(生の "文字列")";
  const char quote = '"';
  Print("it's \"ascii\" → only");
}
