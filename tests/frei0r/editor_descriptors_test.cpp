// The editor transition descriptors (build/kdenlive/transitions/tx_*.xml), parsed: one per
// plug-in, with the layout an editor reads, and the plug-in's own parameters in its order, each
// with a type the editor knows and a default inside its range.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/frei0r/plugin_loader.h"

#if defined(TEST_HAVE_EXPAT)
#include <expat.h>
#endif

namespace {

// One XML element with its subtree, owned by value. The text holds the character data directly
// inside the element, joined across any children and with the whitespace around them, but not the
// children's own text.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<Element> children;
    // Gives the first direct child of that name, or null. The pointer refers into children, so it
    // holds only while this element lives and its children are not changed.
    const Element* Child(const std::string& n) const {
        for (const Element& c : children)
            if (c.name == n) return &c;
        return nullptr;
    }
    // A missing attribute reads as "", the same as one present but empty.
    std::string Attribute(const std::string& n) const {
        const auto found = attributes.find(n);
        return found == attributes.end() ? "" : found->second;
    }
};

#if defined(TEST_HAVE_EXPAT)
// The document's root element, or a root named "" with the parser's complaint as its text.
Element Parse(const std::string& xml) {
    // The handlers are captureless lambdas passed as C function pointers, so they reach this state
    // through the user data pointer. The open list is the path from the root to the innermost
    // element not yet closed.
    struct State {
        Element root;
        std::vector<Element*> open;
    } state;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto& s = *static_cast<State*>(data);
            Element e{name, {}, "", {}};
            // Expat passes names and values alternately, ended by a null pointer, hence the step
            // of two.
            for (const XML_Char** a = attributes; *a; a += 2) e.attributes[a[0]] = a[1];
            if (s.open.empty()) {
                s.root = std::move(e);
                s.open.push_back(&s.root);
            } else {
                s.open.back()->children.push_back(std::move(e));
                // A pointer into a vector stays good here because a parent gains another child
                // only after this one has closed and left the open list. A reallocation therefore
                // moves only closed siblings.
                s.open.push_back(&s.open.back()->children.back());
            }
        },
        [](void* data, const XML_Char*) { static_cast<State*>(data)->open.pop_back(); });
    // Expat may deliver one run of text in several pieces, none of them null-terminated, so each
    // is appended by its length.
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
        auto& s = *static_cast<State*>(data);
        if (!s.open.empty()) s.open.back()->text.append(text, size_t(length));
    });
    // The final 1 marks the input as complete, so a document cut off before its root closes is an
    // error.
    const bool ok = XML_Parse(parser, xml.data(), int(xml.size()), 1) == XML_STATUS_OK;
    if (!ok) {
        std::ostringstream why;
        why << XML_ErrorString(XML_GetErrorCode(parser)) << " at line "
            << XML_GetCurrentLineNumber(parser);
        // No XML element can have an empty name, so the caller's check of the root name fails and
        // prints this text.
        state.root = Element{"", {}, why.str(), {}};
    }
    XML_ParserFree(parser);
    return state.root;
}

// "0;0.5;1" gives three parts. Empty text gives none, and a separator at the very end adds no
// empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

// The whole text must be a number: "0.5x" uses 3 of 4 characters and fails the expectation. Text
// with no number at its start, such as a missing attribute, makes stod throw, which ends the test
// as failed.
double Number(const std::string& text) {
    size_t used = 0;
    const double v = std::stod(text, &used);
    EXPECT_EQ(used, text.size()) << "not a number: " << text;
    return v;
}

// Checks one <parameter> against the plug-in's parameter of the same position.
void CheckParameter(const Element& p, const f0r_param_info_t& info) {
    SCOPED_TRACE(p.Attribute("name"));
    EXPECT_EQ(p.Attribute("name"), info.name);
    ASSERT_NE(p.Child("name"), nullptr);
    EXPECT_FALSE(p.Child("name")->text.empty());
    const std::string type = p.Attribute("type"), fallback = p.Attribute("default");
    // This default is a keyframe list rather than a number, which is why the range check further
    // down reads the default of constant parameters only.
    if (std::string(info.name) == "progress") {
        EXPECT_EQ(type, "animated");
        EXPECT_EQ(fallback, "0=0;%out=1");
    }
    if (type == "animated" || type == "constant") {
        EXPECT_EQ(info.type, F0R_PARAM_DOUBLE);
        const double min = Number(p.Attribute("min")), max = Number(p.Attribute("max"));
        EXPECT_EQ(min, 0);
        EXPECT_GT(max, min);
        // With min 0 and factor equal to max, dividing by the factor maps the editor's range onto
        // 0..1: for a max of 100, 50 becomes 0.5.
        EXPECT_EQ(Number(p.Attribute("factor")), max) << "the plug-in takes 0..1";
        if (type == "constant") {
            EXPECT_GE(Number(fallback), min);
            EXPECT_LE(Number(fallback), max);
        }
    } else if (type == "list") {
        EXPECT_EQ(info.type, F0R_PARAM_DOUBLE);
        // Values are separated by semicolons, their display names by commas; the two lists are
        // matched by position.
        const auto values = Split(p.Attribute("paramlist"), ';');
        ASSERT_NE(p.Child("paramlistdisplay"), nullptr);
        const auto names = Split(p.Child("paramlistdisplay")->text, ',');
        EXPECT_EQ(values.size(), names.size());
        // Fatal, since front() and back() below need a non-empty list.
        ASSERT_GE(values.size(), 2u);
        EXPECT_EQ(Number(values.front()), 0);
        EXPECT_EQ(Number(values.back()), 1);
        // Strictly rising values also rule out duplicates.
        for (size_t i = 1; i < values.size(); ++i)
            EXPECT_LT(Number(values[i - 1]), Number(values[i])) << "entries out of order";
        // Compared as text, so a default of "0.50" would not match an entry "0.5".
        EXPECT_NE(std::find(values.begin(), values.end(), fallback), values.end())
            << "default " << fallback << " is no entry";
    } else if (type == "bool") {
        EXPECT_EQ(info.type, F0R_PARAM_BOOL);
        EXPECT_TRUE(fallback == "0" || fallback == "1") << fallback;
    } else if (type == "color") {
        EXPECT_EQ(info.type, F0R_PARAM_COLOR);
        // "0x" and eight more characters.
        EXPECT_EQ(fallback.size(), 10u) << fallback;
        EXPECT_EQ(fallback.compare(0, 2, "0x"), 0) << fallback;
    } else if (type == "url") {
        EXPECT_EQ(info.type, F0R_PARAM_STRING);
    } else {
        // A descriptor type without a branch above fails here, so a new type needs its own checks
        // first.
        ADD_FAILURE() << "type " << type << " is none an editor knows";
    }
}

#endif  // TEST_HAVE_EXPAT

TEST(EditorDescriptors, OnePerPluginWithThePluginsParameters) {
#if !defined(TEST_HAVE_EXPAT)
    GTEST_SKIP() << "built without an XML parser";
#else
    const auto names = frei0r_test::PluginNames();
    if (names.empty()) GTEST_SKIP() << "no plug-ins in " << frei0r_test::PluginFolder();
    const std::string folder = tooltest::BuildDir() + "/kdenlive/transitions/";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string xml = tooltest::ReadFile(folder + name + ".xml");
        ASSERT_FALSE(xml.empty()) << "no descriptor " << folder << name << ".xml";
        const Element root = Parse(xml);
        ASSERT_EQ(root.name, "transition") << root.text;
        EXPECT_EQ(root.Attribute("tag"), "frei0r." + name);
        EXPECT_EQ(root.Attribute("id"), "frei0r." + name);
        EXPECT_EQ(root.Attribute("type"), "videotransition");

        frei0r_test::Plugin plugin(name);
        ASSERT_TRUE(plugin.ok()) << plugin.error;
        ASSERT_EQ(plugin.init(), 1);
        const f0r_plugin_info_t info = plugin.Info();
        for (const char* child : {"name", "description", "author"})
            ASSERT_NE(root.Child(child), nullptr) << "no <" << child << ">";
        EXPECT_EQ(root.Child("name")->text, info.name);
        EXPECT_EQ(root.Child("description")->text, info.explanation);
        EXPECT_EQ(root.Child("author")->text, info.author);
        std::vector<const Element*> parameters;
        for (const Element& c : root.children)
            if (c.name == "parameter") parameters.push_back(&c);
        // Fatal, because the loop below indexes this list by the plug-in's parameter numbers.
        ASSERT_EQ(parameters.size(), size_t(info.num_params));
        for (int i = 0; i < info.num_params; ++i) {
            f0r_param_info_t p{};
            plugin.getParamInfo(&p, i);
            // A fatal assertion inside returns from CheckParameter only, so the remaining
            // parameters are still checked.
            CheckParameter(*parameters[size_t(i)], p);
        }
        plugin.deinit();
    }
#endif
}

}  // namespace
