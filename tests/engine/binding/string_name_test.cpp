#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/object/object.hpp"
#include "engine/scene/node.hpp"
#include "engine/variant/string_name.hpp"

namespace {

using engine::StringName;

// The texts stored now. The empty name is stored once, on first use, and
// stays; it is made here so that counts taken before and after compare.
std::size_t stored() {
    static const StringName empty;
    return StringName::interned_count();
}

TEST(StringNameTest, EqualTextsShareOneEntryThatLeavesWithItsLastHolder) {
    const std::size_t before = stored();
    {
        const StringName a(std::string("string-name-test-shared"));
        const StringName b("string-name-test-shared");
        StringName c;
        EXPECT_TRUE(c.empty());
        c = b;
        EXPECT_EQ(a, b);
        EXPECT_EQ(a.hash(), c.hash());
        EXPECT_EQ(stored(), before + 1);
        const StringName moved(std::move(c));
        // A name moved from keeps its text.
        EXPECT_EQ(c, moved);
        EXPECT_EQ(c.str(), "string-name-test-shared");
    }
    EXPECT_EQ(stored(), before);

    // The text comes back as a fresh entry that compares equal to new names.
    const StringName again("string-name-test-shared");
    EXPECT_EQ(again, StringName("string-name-test-shared"));
    EXPECT_EQ(again.str(), "string-name-test-shared");
}

TEST(StringNameTest, AssignmentReleasesTheOldTextAndSelfAssignmentKeepsIt) {
    const std::size_t before = stored();
    StringName name("string-name-test-old");
    name = name;
    EXPECT_EQ(name.str(), "string-name-test-old");
    name = StringName("string-name-test-new");
    EXPECT_EQ(name.str(), "string-name-test-new");
    EXPECT_EQ(stored(), before + 1);
    name = StringName();
    EXPECT_EQ(stored(), before);
}

// Nodes named by the engine get a unique name each; a long game creates and
// frees them all the time, and the table must not keep their names.
TEST(StringNameTest, GeneratedNodeNamesDoNotAccumulate) {
    engine::Node* parent = engine::make_object<engine::Node>();
    parent->set_name("Parent");
    for (int i = 0; i < 50; ++i) {
        engine::Node* child = engine::make_object<engine::Node>();
        parent->add_child(child);
        parent->remove_child(child);
        child->free();
    }
    const std::size_t settled = stored();
    for (int i = 0; i < 2000; ++i) {
        engine::Node* child = engine::make_object<engine::Node>();
        parent->add_child(child);
        parent->remove_child(child);
        child->free();
    }
    EXPECT_LE(stored(), settled + 2);
    parent->free();
}

// Threads interning, copying and dropping the same few texts, while the
// last holders come and go: every name keeps its text throughout.
TEST(StringNameTest, ThreadsInterningAndReleasingTheSameTextsKeepEveryName) {
    const std::size_t before = stored();
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &mismatches] {
            for (int i = 0; i < 20000; ++i) {
                const std::string text = "string-name-race-" + std::to_string(i % 3);
                const StringName a(text);
                const StringName b = a;
                StringName c(text);
                if (a != c || b.str() != text) ++mismatches[static_cast<std::size_t>(t)];
                c = StringName();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
    EXPECT_EQ(stored(), before);
}

}  // namespace
