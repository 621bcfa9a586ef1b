// The settings-dialog templates, compiled from dialogs.txt into binary extended dialog templates
// (DLGTEMPLATEEX, resource type 5) at each base id and at id + 3 (Japanese) and id + 6 (Korean).
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "contract/win32.h"
#include "resgen.h"

namespace {

struct Control {
    std::string kind;
    int id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string text;
};

struct Layout {
    int width = 0, height = 0;
    std::vector<Control> controls;
};

struct Dialog {
    int id = 0;
    std::string title;
    Layout layout;
};

// A language variant: id offset, resource language, font.
struct Variant {
    uint16_t offset;
    uint16_t language;
    uint16_t pointSize;
    uint8_t charset;
    const char16_t* face;
};
constexpr Variant kVariants[] = {
    {0, 1033, 8, 1, u"MS Shell Dlg"},    // default charset
    {3, 1041, 9, 128, u"MS UI Gothic"},  // Japanese
    {6, 1042, 9, 129, u"Gulim"},         // Korean
};

[[noreturn]] void Fail(int line, const std::string& what) {
    throw std::runtime_error("dialogs.txt line " + std::to_string(line) + ": " + what);
}

// Words of a line; a quoted word keeps its spaces.
std::vector<std::string> Words(const std::string& line, int number) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) Fail(number, "unterminated text");
            words.push_back(line.substr(i, end - i + 1));
            i = end + 1;
            continue;
        }
        const size_t end = line.find_first_of(" \t\r", i);
        words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end == std::string::npos ? line.size() : end;
    }
    return words;
}

bool Quoted(const std::string& w) {
    return w.size() >= 2 && w.front() == '"' && w.back() == '"';
}
std::string Unquote(const std::string& w, int line) {
    if (!Quoted(w)) Fail(line, "expected a quoted text, got " + w);
    return w.substr(1, w.size() - 2);
}
int Number(const std::string& w, int line) {
    size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(w, &used);
    } catch (const std::exception&) {
        Fail(line, "expected a number, got " + w);
    }
    if (used != w.size()) Fail(line, "expected a number, got " + w);
    return v;
}

const std::map<std::string, int>& KnownKinds() {
    static const std::map<std::string, int> kinds = {
        {"text", 0},  {"frame", 0}, {"grayframe", 0}, {"etched", 0},
        {"group", 0}, {"edit", 0},  {"button", 0},    {"default", 0},
        {"check", 0}, {"radio", 0}, {"combo", 0},     {"trackbar", 0}};
    return kinds;
}

Control ParseControl(const std::vector<std::string>& w, int line) {
    if (!KnownKinds().count(w[0])) Fail(line, "unknown control kind " + w[0]);
    if (w.size() != 6 && w.size() != 7)
        Fail(line, "a control is KIND ID X Y WIDTH HEIGHT [\"text\"]");
    Control c;
    c.kind = w[0];
    c.id = Number(w[1], line);
    c.x = Number(w[2], line);
    c.y = Number(w[3], line);
    c.cx = Number(w[4], line);
    c.cy = Number(w[5], line);
    if (w.size() == 7) c.text = Unquote(w[6], line);
    return c;
}

std::vector<Dialog> ParseDialogs(const std::string& source) {
    std::map<std::string, Layout> layouts;
    std::vector<Dialog> dialogs;
    std::istringstream in(source);
    std::string raw;
    int number = 0;
    Layout* open = nullptr;  // the layout or dialog being read
    Dialog current;
    bool inDialog = false, fromLayout = false;
    while (std::getline(in, raw)) {
        ++number;
        const std::vector<std::string> w = Words(raw, number);
        if (w.empty()) continue;
        if (w[0] == "end") {
            if (!open) Fail(number, "end without layout or dialog");
            if (inDialog) dialogs.push_back(current);
            open = nullptr;
            inDialog = false;
            continue;
        }
        if (open) {
            if (w[0] == "set") {
                if (!inDialog || !fromLayout || w.size() != 3)
                    Fail(number, "set ID \"text\" belongs in a dialog made from a layout");
                const int id = Number(w[1], number);
                bool found = false;
                for (Control& c : current.layout.controls)
                    if (c.id == id) c.text = Unquote(w[2], number), found = true;
                if (!found) Fail(number, "the layout has no control " + w[1]);
                continue;
            }
            if (inDialog && fromLayout)
                Fail(number, "a dialog made from a layout takes only set lines");
            open->controls.push_back(ParseControl(w, number));
            continue;
        }
        if (w[0] == "layout") {
            if (w.size() != 4) Fail(number, "layout NAME WIDTH HEIGHT");
            if (layouts.count(w[1])) Fail(number, "layout " + w[1] + " twice");
            Layout& l = layouts[w[1]];
            l.width = Number(w[2], number);
            l.height = Number(w[3], number);
            open = &l;
            continue;
        }
        if (w[0] == "dialog") {
            if (w.size() < 4) Fail(number, "dialog ID \"Title\" (WIDTH HEIGHT | layout NAME)");
            current = Dialog{};
            current.id = Number(w[1], number);
            current.title = Unquote(w[2], number);
            if (w[3] == "layout") {
                if (w.size() != 5 || !layouts.count(w[4]))
                    Fail(number, "no layout named " + (w.size() > 4 ? w[4] : ""));
                current.layout = layouts[w[4]];
                fromLayout = true;
            } else {
                if (w.size() != 5) Fail(number, "dialog ID \"Title\" WIDTH HEIGHT");
                current.layout.width = Number(w[3], number);
                current.layout.height = Number(w[4], number);
                fromLayout = false;
            }
            inDialog = true;
            open = &current.layout;
            continue;
        }
        Fail(number, "unknown line " + w[0]);
    }
    if (open) Fail(number, "missing end");
    return dialogs;
}

std::u16string Utf16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const uint8_t b = uint8_t(s[i]);
        uint32_t c = b;
        size_t n = 1;
        if ((b & 0xE0) == 0xC0)
            c = b & 0x1F, n = 2;
        else if ((b & 0xF0) == 0xE0)
            c = b & 0x0F, n = 3;
        for (size_t k = 1; k < n && i + k < s.size(); ++k) c = c << 6 | (uint8_t(s[i + k]) & 0x3F);
        out.push_back(char16_t(c));
        i += n;
    }
    return out;
}

void PutString(std::vector<uint8_t>& b, const std::u16string& s) {
    for (char16_t c : s) PutU16(b, c);
    PutU16(b, 0);
}
void Align4(std::vector<uint8_t>& b) {
    while (b.size() % 4) b.push_back(0);
}

// Window class (as an atom, or the trackbar's class name) and style of a control kind.
struct ClassAndStyle {
    uint16_t atom;
    const char16_t* name;
    DWORD style;
};
ClassAndStyle ClassOf(const std::string& kind, bool firstOfGroup) {
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const DWORD group = firstOfGroup ? WS_GROUP : 0;
    if (kind == "text") return {kClassStatic, nullptr, child | SS_LEFT | group};
    if (kind == "frame") return {kClassStatic, nullptr, child | SS_BLACKFRAME | group};
    if (kind == "grayframe") return {kClassStatic, nullptr, child | SS_GRAYFRAME | group};
    if (kind == "etched") return {kClassStatic, nullptr, child | SS_ETCHEDFRAME | group};
    if (kind == "group") return {kClassButton, nullptr, child | BS_GROUPBOX | group};
    if (kind == "edit")
        return {kClassEdit, nullptr,
                child | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL | group};
    if (kind == "button")
        return {kClassButton, nullptr, child | WS_TABSTOP | BS_PUSHBUTTON | group};
    if (kind == "default")
        return {kClassButton, nullptr, child | WS_TABSTOP | BS_DEFPUSHBUTTON | group};
    if (kind == "check") return {kClassButton, nullptr, child | WS_TABSTOP | BS_CHECKBOX | group};
    if (kind == "radio")
        return {kClassButton, nullptr,
                child | BS_RADIOBUTTON | (firstOfGroup ? WS_GROUP | WS_TABSTOP : 0)};
    if (kind == "combo")
        return {kClassComboBox, nullptr,
                child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | group};
    return {0, TRACKBAR_CLASSW, child | WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS | group};
}

std::vector<uint8_t> Template(const Dialog& d, const Variant& v) {
    std::vector<uint8_t> b;
    PutU16(b, 1);       // dlgVer
    PutU16(b, 0xFFFF);  // signature
    PutU32(b, 0);       // helpID
    PutU32(b, 0);       // exStyle
    PutU32(b, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    PutU16(b, uint32_t(d.layout.controls.size()));
    PutU16(b, 0);
    PutU16(b, 0);
    PutU16(b, uint32_t(d.layout.width));
    PutU16(b, uint32_t(d.layout.height));
    PutU16(b, 0);  // no menu
    PutU16(b, 0);  // the standard dialog class
    PutString(b, Utf16(d.title));
    PutU16(b, v.pointSize);
    PutU16(b, 400);  // weight
    PutU8(b, 0);     // not italic
    PutU8(b, v.charset);
    PutString(b, v.face);
    std::string previousKind;
    for (const Control& c : d.layout.controls) {
        // A run of radio buttons is one group; the control after the run starts the next.
        const bool firstOfGroup =
            c.kind == "radio" ? previousKind != "radio" : previousKind == "radio";
        previousKind = c.kind;
        const ClassAndStyle cs = ClassOf(c.kind, firstOfGroup);
        Align4(b);
        PutU32(b, 0);  // helpID
        PutU32(b, 0);  // exStyle
        PutU32(b, cs.style);
        PutU16(b, uint32_t(c.x));
        PutU16(b, uint32_t(c.y));
        PutU16(b, uint32_t(c.cx));
        PutU16(b, uint32_t(c.cy));
        PutU32(b, uint32_t(c.id));
        if (cs.name) {
            PutString(b, cs.name);
        } else {
            PutU16(b, 0xFFFF);
            PutU16(b, cs.atom);
        }
        PutString(b, Utf16(c.text));
        PutU16(b, 0);  // no creation data
    }
    return b;
}

void GenerateDialogs(ResourceContext& context) {
    const std::string path = context.sourceDir + "/dialogs.txt";
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << f.rdbuf();
    for (const Dialog& d : ParseDialogs(text.str())) {
        for (const Variant& v : kVariants) {
            GeneratedResource r;
            r.typeId = 5;
            r.id = uint16_t(d.id + v.offset);
            r.language = v.language;
            r.data = Template(d, v);
            context.Add(std::move(r));
        }
    }
}

RegisterGenerator g_dialogs("dialogs", GenerateDialogs);

}  // namespace
