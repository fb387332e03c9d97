// Every terminal type of the system's terminfo database that the programs
// accept: the SGR the encoder sends for each of the 16 PC colours (as
// foreground) and the 8 (as background) means that colour there.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>
#include <cctype>

#include <set>
#include <string>
#include <vector>

#include "terminal/terminaldraw.h"
#include "terminal/terminalencoder.h"

// Last: its capability macros must not reach the headers above.
#include <term.h>
#undef lines
#undef columns

namespace {

constexpr int VisibleBytes = ScreenColumns * ScreenRows * 2;

// The names in the terminfo directories (one folder per first letter, or per
// its hex code).
std::set<std::string> TerminfoNames() {
  std::set<std::string> names;
  for (const char* top : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    DIR* d = opendir(top);
    if (d == nullptr) continue;
    while (dirent* letter = readdir(d)) {
      if (letter->d_name[0] == '.') continue;
      DIR* sub = opendir((std::string(top) + "/" + letter->d_name).c_str());
      if (sub == nullptr) continue;
      while (dirent* entry = readdir(sub))
        if (entry->d_name[0] != '.') names.insert(entry->d_name);
      closedir(sub);
    }
    closedir(d);
  }
  return names;
}

// What a terminal shows text with after an SGR, as far as colours go.
struct Shown {
  int index = -1;  // palette index, -1 where it is RGB or the default
  long rgb = -1;   // 0xRRGGBB
  bool bold = false;
};

// Splits SGR parameters on ';' and ':' (the colon forms 38:2::r:g:b and
// 38:2:r:g:b both occur).
std::vector<std::string> Fields(const std::string& p) {
  std::vector<std::string> f(1);
  for (char c : p) {
    if (c == ';' || c == ':') {
      f.emplace_back();
    } else {
      f.back() += c;
    }
  }
  return f;
}

// Applies the parameters of one SGR, the way ECMA-48 (with the aixterm bright
// colours and the ISO 8613-6 extended colours) reads them.
void ApplySgr(const std::string& params, Shown& fg, Shown& bg) {
  const std::vector<std::string> f = Fields(params);
  auto num = [&f](std::size_t i) { return i < f.size() && !f[i].empty() ? std::stoi(f[i]) : 0; };
  for (std::size_t i = 0; i < f.size(); ++i) {
    const int n = num(i);
    if (n == 0) {
      fg = bg = Shown{};
    } else if (n == 1) {
      fg.bold = true;
    } else if (n == 22) {
      fg.bold = false;
    } else if ((n >= 30 && n <= 37) || (n >= 40 && n <= 47)) {
      Shown& s = n < 40 ? fg : bg;
      s.index = n % 10;
      s.rgb = -1;
    } else if ((n >= 90 && n <= 97) || (n >= 100 && n <= 107)) {
      Shown& s = n < 100 ? fg : bg;
      s.index = 8 + n % 10;
      s.rgb = -1;
    } else if (n == 38 || n == 48) {
      Shown& s = n == 38 ? fg : bg;
      if (num(i + 1) == 5) {
        s.index = num(i + 2);
        s.rgb = -1;
        i += 2;
      } else if (num(i + 1) == 2) {
        // 38:2::r:g:b carries an empty colour-space field.
        std::size_t r = params.find("::") != std::string::npos && f.size() > i + 5 ? i + 3 : i + 2;
        s.rgb = (static_cast<long>(num(r)) << 16) | (num(r + 1) << 8) | num(r + 2);
        s.index = -1;
        i = r + 2;
      }
    } else if (n == 39) {
      fg.index = -1, fg.rgb = -1;
    } else if (n == 49) {
      bg.index = -1, bg.rgb = -1;
    }
  }
}

// Reads every SGR in the bytes.
void ReadSgrs(const std::string& bytes, Shown& fg, Shown& bg) {
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] != '\x1b' || bytes[i + 1] != '[') continue;
    std::size_t j = i + 2;
    while (j < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';' || bytes[j] == ':'))
      ++j;
    if (j < bytes.size() && bytes[j] == 'm') ApplySgr(bytes.substr(i + 2, j - i - 2), fg, bg);
  }
}

// The bytes the encoder sends to change one cell from a screen of from to to.
std::string Change(const TerminalCaps& caps, Byte from, Byte to) {
  ScreenEncoder encoder(caps, 862);
  Byte cells[VisibleBytes];
  for (int i = 0; i < VisibleBytes; i += 2) cells[i] = ' ', cells[i + 1] = from;
  cells[0] = 'a';
  std::string all = encoder.Update(cells, 1, 1);
  cells[1] = to;
  return all + encoder.Update(cells, 1, 1);
}

std::string Param(const char* name, long value) {
  const char* s = tigetstr(name);
  return s == nullptr || s == reinterpret_cast<const char*>(-1) ? std::string() : WithoutPadding(tiparm(s, value));
}

TEST(TerminalColours, EveryTerminalTypeShowsThePcColours) {
  const std::set<std::string> names = TerminfoNames();
  ASSERT_FALSE(names.empty()) << "no terminfo database";
  int checked = 0, direct = 0;
  for (const std::string& name : names) {
    int error = 0;
    if (setupterm(name.c_str(), STDOUT_FILENO, &error) != 0) {
      // A description that is not a screen (a printer, say) is read all the same.
      if (cur_term != nullptr) del_curterm(cur_term);
      continue;
    }
    // The programs take only a terminal that can place the cursor.
    const char* cup = tigetstr("cup");
    if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) {
      del_curterm(cur_term);
      continue;
    }
    const TerminalCaps caps = TerminalCapsFromTerminfo();
    const bool rgbNumbers = tigetnum("colors") > 256 || tigetflag("RGB") > 0;
    if (caps.colours >= 8) {
      ++checked;
      direct += rgbNumbers;
      for (int pc = 0; pc < 16; ++pc) {
        SCOPED_TRACE(name + ", PC colour " + std::to_string(pc));
        const int index = pcToTerminalColour[static_cast<std::size_t>(pc & 7)] + (pc >= 8 ? 8 : 0);
        for (bool background : {false, true}) {
          if (background && pc >= 8) continue;
          const Byte from = background ? 0x07 : 0x00,
                     to = background ? static_cast<Byte>(0x07 | pc << 4) : static_cast<Byte>(pc);
          const std::string bytes = Change(caps, from, to);
          // Where the description takes colour numbers as palette entries
          // (not RGB), its own string for a number is that colour.
          const char* cap = background ? "setab" : "setaf";
          const int number = caps.colours >= 16 || background ? index : index & 7;
          const bool ownString = !rgbNumbers && bytes.find(Param(cap, number)) != std::string::npos;
          if (caps.ansiSgr && !ownString) {
            Shown fg, bg;
            ReadSgrs(bytes, fg, bg);
            const Shown& s = background ? bg : fg;
            if (caps.colours >= 16 || background) {
              EXPECT_TRUE(s.index == index || s.rgb == static_cast<long>(pcColourRgb[static_cast<std::size_t>(pc)]))
                  << (background ? "background" : "foreground") << " index " << s.index << " rgb " << s.rgb;
            } else {
              // Eight colours: the bright ones as bold, where there is bold.
              EXPECT_TRUE(s.index == (index & 7) && s.bold == (pc >= 8 && caps.bold))
                  << "index " << s.index << " bold " << s.bold;
            }
          } else if (!ownString) {
            // The terminal's own strings: the ones its description gives for
            // the colour (by number, or as RGB where it takes RGB values).
            std::string own = Param(cap, number);
            if (rgbNumbers && number >= 8)
              own = Param(cap, static_cast<long>(pcColourRgb[static_cast<std::size_t>(pc)]));
            EXPECT_NE(own, "");
            EXPECT_NE(bytes.find(own), std::string::npos) << "no " << cap << " " << number;
          }
        }
      }
    }
    del_curterm(cur_term);
  }
  // The database holds colour terminals, the direct-colour ones among them.
  EXPECT_GT(checked, 0);
  RecordProperty("colour_terminal_types", checked);
  RecordProperty("direct_colour_terminal_types", direct);
}

}  // namespace
