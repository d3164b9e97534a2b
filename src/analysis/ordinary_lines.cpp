#include "analysis/ordinary_lines.h"

#include <algorithm>
#include <string_view>

#include "platform/codepage/code_page.h"

namespace gp::analysis {
namespace {

// ASCII only, so every page holds them. No line holds a smiley on purpose: each one is text that
// a chat line carries for its own sake.
constexpr std::string_view kEveryPage[] = {
    // links and addresses
    "See https://www.example.com/watch?v=dQw4w9WgXcQ&t=42s",
    "http://example.org:8080/index.php?id=0&page=2#top",
    "ftp://files.example.net/pub/readme.txt",
    "mailto:anna.b@example.com?subject=Hi",
    "www.example.co.uk/a/b;c=d?e=(f)",
    // times and dates
    "Meet me at 06:38 or 12:30, not 8:00 PM",
    "The shop is open 10:00-18:00, Mon-Fri",
    "Call on 03/04/2024 at 9:15; or 2024-03-08T18:30:00Z",
    "Timer: 00:00:59.9",
    // prices and numbers
    "It costs $19.99 (was $25), 10% off",
    "Price: 5,00 EUR / 4.50 GBP / 300 RUB",
    "Score 3:0, ratio 1:2, see items 1), 2) and 8)",
    "Phone +1 (555) 010-9999 ext. 7",
    // file names
    "C:\\Program Files\\App\\config.ini",
    "/home/user/photos/IMG_0042.JPG",
    "Open report_(final)-v2.docx and notes.txt",
    "~/src/main.cpp:42:7: error: expected ';'",
    // code
    "if (x > 0) { return a[i]; }",
    "printf(\"%d:%s\\n\", n, s);",
    "for (int i = 0; i < n; ++i) sum += v[i];",
    "std::map<int, std::string> m; m[0] = \"x\";",
    "<a href=\"/p?id=1\">link</a> <b>bold</b>",
    "x = (a + b) * c; y = f(x);",
    "SELECT * FROM t WHERE id = 3;",
    "def f(x): return x**2",
    "[1, 2, 3] => {a: 1}",
    "#include <stdio.h>",
    // punctuation of everyday prose
    "Wait... what?! (Really.)",
    "Well, I don't know; maybe - who knows?",
    "The answer (see above) was \"no\".",
    "P.S. see you at 5 o'clock, OK?",
    "The quick brown fox jumps over the lazy dog.",
    "Thank you for the message, see you tomorrow.",
    "Could you please send me the document by Friday?",
    "I am looking forward to the weekend.",
};

struct PageLines {
  int page;
  std::vector<std::string_view> lines;  // UTF-8
};

const std::vector<PageLines>& LanguageTable() {
  static const std::vector<PageLines> table = {
      {874, {"สวัสดีครับ วันนี้เป็นอย่างไรบ้าง", "ขอบคุณมากครับ พรุ่งนี้เจอกัน"}},
      {1250,
       {"Dzień dobry, jak się masz? Zażółć gęślą jaźń.",
        "Dobrý den, jak se máte? Příliš žluťoučký kůň.",
        "Jó reggelt, hogy vagy? Árvíztűrő tükörfúrógép."}},
      {1251,
       {"Привет, как дела? Встретимся в 18:00 у метро.",
        "Съешь же ещё этих мягких французских булок, да выпей чаю.",
        "Доброго ранку, як справи? Ґанок і їжак.", "Добро утро, как си днес?"}},
      {1252,
       {"Guten Morgen, wie geht es dir heute?", "Die Besprechung ist um 14:30 Uhr im Büro.",
        "Schöne Grüße aus München!", "Bonjour, ça va très bien, merci beaucoup.",
        "Rendez-vous à l'hôtel à 20h.", "¿Dónde está la estación? ¡Gracias, señor!",
        "Buongiorno, perché non vieni più tardi?", "Obrigado, até amanhã às três horas.",
        "Goedemorgen, hoe gaat het met je?"}},
      {1253, {"Καλημέρα, τι κάνεις σήμερα;", "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία."}},
      {1254, {"Günaydın, nasılsın? Pijamalı hasta yağız şoföre çabucak güvendi."}},
      {1255, {"בוקר טוב, מה שלומך היום?", "תודה רבה, נתראה מחר."}},
      {1256, {"صباح الخير، كيف حالك اليوم؟", "شكرا جزيلا، أراك غدا."}},
      {1257,
       {"Labas rytas, kaip sekasi? Ačiū labai.", "Labrīt, kā tev klājas? Paldies!",
        "Tere hommikust, kuidas läheb? Aitäh!"}},
      // The page writes most Vietnamese tones as a combining mark after the letter, so the line
      // is spelled that way: "Xin chào, hôm nay bạn khỏe không? Cảm ơn nhiều."
      {1258,
       {"Xin ch\xC3\xA0o, h\xC3\xB4m nay ba\xCC\xA3n kho\xCC\x89"
        "e kh\xC3\xB4ng? Ca\xCC\x89m \xC6\xA1n nhi\xC3\xAA\xCC\x80u."}},
  };
  return table;
}

}  // namespace

std::vector<std::string_view> EveryPageLines() {
  return {std::begin(kEveryPage), std::end(kEveryPage)};
}

std::vector<std::string_view> LanguageLines(int pageNumber) {
  for (const PageLines& entry : LanguageTable())
    if (entry.page == pageNumber) return entry.lines;
  return {};
}

std::vector<std::string> OrdinaryLines(const CodePage& page) {
  std::vector<std::string> lines(std::begin(kEveryPage), std::end(kEveryPage));
  for (std::string_view utf8 : LanguageLines(page.Number())) {
    std::string bytes = page.FromUtf8(utf8);
    // A character the page lacks comes out as "?": such a line is not this page's text.
    if (std::count(bytes.begin(), bytes.end(), '?') == std::count(utf8.begin(), utf8.end(), '?'))
      lines.push_back(std::move(bytes));
  }
  return lines;
}

}  // namespace gp::analysis
