// The class registry and operations called by name: one class to a name, and an
// argument that is not of the operation's kind refused instead of read as 0.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/core/component.h"
#include "platform/core/type_info.h"

using namespace sf;

namespace {

// Checks the class registry and calls made by operation name with a JSON argument. ArgProbe's
// operations take an int, a float, a bool and a string, and each writes the value it received into
// seen, so a test can tell both what arrived and whether the method ran at all. CheckOpArgument
// gives the reason for a refusal beforehand, and the call itself must agree with it.
class ArgProbe : public Component {
    SF_COMPONENT(ArgProbe, Component)
public:
    std::vector<std::string> seen;
    void Count(int n) { seen.push_back("int " + std::to_string(n)); }
    // std::to_string writes six decimals, which is why the table expects 0.500000 for 0.5.
    void Scale(float f) { seen.push_back("float " + std::to_string(f)); }
    void Flag(bool b) { seen.push_back(b ? "bool true" : "bool false"); }
    void Name(std::string s) { seen.push_back("string " + s); }
};
SF_DEFINE_COMPONENT(ArgProbe) {
    type.Op("Count", &ArgProbe::Count);
    type.Op("Scale", &ArgProbe::Scale);
    type.Op("Flag", &ArgProbe::Flag);
    type.Op("Name", &ArgProbe::Name);
}

TEST(TypeRegistry, ASecondClassOfTheSameNameIsRefusedNamingBoth) {
    const TypeInfo& first = ArgProbe::StaticType();
    ASSERT_EQ(TypeRegistry::Find("ArgProbe"), &first);
    // Same name but a different TypeInfo object; the third argument is the text the error must use
    // to say where this class comes from.
    TypeInfo impostor("ArgProbe", &Component::StaticType(), "other::ArgProbe in other.cpp");
    try {
        TypeRegistry::Register(impostor);
        ADD_FAILURE() << "registered";
    } catch (const std::logic_error& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("'ArgProbe'"), std::string::npos) << m;
        EXPECT_NE(m.find("ArgProbe in "), std::string::npos) << m;
        // The file name is what tells the reader which class already holds the name.
        EXPECT_NE(m.find("test_type_info.cpp"), std::string::npos) << "the first class's file: " << m;
        EXPECT_NE(m.find("other::ArgProbe in other.cpp"), std::string::npos) << m;
    }
    EXPECT_EQ(TypeRegistry::Find("ArgProbe"), &first) << "the first class keeps the name";
    // The same class registered again (one more static initialiser) is no conflict.
    EXPECT_NO_THROW(TypeRegistry::Register(ArgProbe::StaticType()));
}

TEST(Operations, ArgumentsOfTheWrongKindAreRefused) {
    struct Case {
        const char* op;
        Json arg;
        const char* seen;     // what the call hands over; nullptr: refused
        const char* problem;  // CheckOpArgument's reason when refused
    };
    // Text counts as a number only when the whole of it is one: "12" gives 12, but "12abc" is
    // refused rather than cut to 12. Null reads as 0 for an int, and true as 1.
    const Case cases[] = {
        {"Count", 3, "int 3", nullptr},
        {"Count", "12", "int 12", nullptr},
        {"Count", true, "int 1", nullptr},
        {"Count", nullptr, "int 0", nullptr},
        {"Count", "two", nullptr, "expected a number, found \"two\""},
        {"Count", "12abc", nullptr, "expected a number, found \"12abc\""},
        {"Count", "", nullptr, "expected a number, found \"\""},
        {"Count", Json::array({1}), nullptr, "expected a number, found [1]"},
        {"Scale", "0.5", "float 0.500000", nullptr},
        {"Scale", "nan", nullptr, "expected a number, found \"nan\""},
        {"Flag", false, "bool false", nullptr},
        {"Flag", 1, "bool true", nullptr},
        {"Flag", "yes", nullptr, "expected true or false, found \"yes\""},
        {"Name", "Map0", "string Map0", nullptr},
        {"Name", 7, "string 7", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.arg.dump());
        const TypeInfo& type = ArgProbe::StaticType();
        // An empty reason means the argument is accepted.
        EXPECT_EQ(type.CheckOpArgument(c.op, c.arg), c.problem ? c.problem : "");
        // A new probe for each case, so seen holds at most this call's entry.
        ArgProbe probe;
        const OpFn* fn = type.FindOp(c.op);
        ASSERT_NE(fn, nullptr);
        if (c.seen) {
            (*fn)(probe, c.arg);
            EXPECT_EQ(probe.seen, std::vector<std::string>{c.seen});
        } else {
            EXPECT_THROW((*fn)(probe, c.arg), std::invalid_argument);
            // The refusal has to come before the method runs, not after it was handed a made-up
            // value.
            EXPECT_TRUE(probe.seen.empty());
        }
    }
    // An unknown operation gives no reason here, since the check speaks only about arguments;
    // FindOp is what looks the operation up.
    EXPECT_EQ(ArgProbe::StaticType().CheckOpArgument("NoSuchOp", "x"), "");
}

}  // namespace
