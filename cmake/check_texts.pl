#!/usr/bin/perl
# Holds the program's Japanese texts to the catalogue (texts/): a string
# literal of the sources that holds Japanese (a byte of 0xE3 or more, the
# lead byte of a three-byte UTF-8 character: kana, kanji, full-width forms)
# is refused outside texts/, and refused inside it when another literal of
# texts/ is the same. Comments are not looked at; every form of literal is
# ("...", u8"...", L"...", R"(...)", and so those given to Sjis("...")).
# tests/, bench/ and fuzz/ are not the program: their Japanese is documents'
# text and what the tests expect.
#   perl check_texts.pl SOURCE_DIR
# Names each literal refused by file and line and exits 1; exits 0 when
# there is none.
use strict;
use warnings;
use File::Find;

my $root = shift @ARGV or die "usage: $0 SOURCE_DIR\n";
$root =~ s{/+$}{};
my $catalogue = 'texts';
my %not_the_program = map { $_ => 1 } qw(tests bench fuzz build);

my @sources;
find({ no_chdir => 1, wanted => sub {
  return if $File::Find::name eq $root;
  my $relative = substr($File::Find::name, length($root) + 1);
  if (-d $_) {
    my ($top) = split m{/}, $relative;
    $File::Find::prune = 1 if $not_the_program{$top} || $relative =~ m{(^|/)\.};
    return;
  }
  push @sources, $relative if $relative =~ /\.(cpp|h|rc)$/;
}}, $root);

my @refused;
my %first_in_catalogue;  # literal => "file:line"
for my $source (sort @sources) {
  open my $file, '<:raw', "$root/$source" or die "$source: $!\n";
  my $text = do { local $/; <$file> };
  close $file;
  my $line = 1;
  # One token at a time: a comment, a raw literal, a literal, a character
  # literal, or anything else up to the next of those (an R alone, so
  # that a raw literal's prefix is not taken with the word before it).
  while ($text =~ m{\G(?:
      (//[^\n]*)
    | (/\*.*?\*/)
    | ((?:u8|u|U|L)?R"([^(\s]*)\(.*?\)\4")
    | ((?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*")
    | ('(?:[^'\\\n]|\\.)*')
    | ([^"'/R\n]+|[/R])
    | (\n)
    )}gcsx) {
    my $token = $&;
    my $literal = defined $3 ? $3 : $5;
    if (defined $literal && $literal =~ /[\xE3-\xFF]/) {
      my $at = "$source:$line";
      if ($source !~ m{^\Q$catalogue\E/}) {
        push @refused, "$at: $literal: a Japanese text outside the catalogue ($catalogue/)";
      } elsif (exists $first_in_catalogue{$literal}) {
        push @refused, "$at: $literal: written twice in the catalogue, also at $first_in_catalogue{$literal}";
      } else {
        $first_in_catalogue{$literal} = $at;
      }
    }
    $line += ($token =~ tr/\n//);
  }
  if ((pos($text) // 0) < length $text) {
    push @refused, "$source:$line: a literal that does not end, the check cannot read on";
  }
}

if (@refused) {
  print STDERR "$_\n" for @refused;
  exit 1;
}
printf "%d Japanese texts, each written once, all in %s/\n", scalar(keys %first_in_catalogue), $catalogue;
