/*
 * Runs IsStorePackageName over a table of accepted and refused names, then over one name with a
 * zero byte inside, which the table's C strings cannot hold.
 */
#include "ui/PackageName.h"

#include <gtest/gtest.h>

namespace {

TEST(PackageName, StoreFormTable) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"com.example.game", true},
        {"com.Example.Game_2", true},
        {"a", true},
        {"a1.b_c.d9__", true},
        {"", false},
        {".com.example", false},
        {"com.example.", false},
        {"com..example", false},
        {"com.1example", false},
        {"_com.example", false},
        {"com.example game", false},
        {" com.example", false},
        {"com.example&referrer=x", false},
        {"com.example/../x", false},
        {"com-example.game", false},
        {"com.ex\xC3\xA4mple", false},  // letters are ASCII letters
        {"com.example\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rb::ui::IsStorePackageName(c.name), c.ok);
    }
    // The explicit length 13 keeps the zero byte and the x in the view; measured as a C string it
    // would end at com.example, 11 characters.
    EXPECT_FALSE(rb::ui::IsStorePackageName(std::string_view("com.example\0x", 13)));
}

}  // namespace
