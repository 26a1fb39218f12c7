// Dynamic values: storage, copies, exact reads and the two conversion rules.
#include "engine/math/Math.h"
#include "engine/reflect/Reflect.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ReflectTest {
namespace {

using Engine::TypeOf;
using Engine::Value;

// The fixed underlying type lets the conversion tests pair it with std::int8_t: same storage, but
// still a separate type.
enum class eShade : std::int8_t { Dark = -1, Light = 1 };

// Larger than the inline buffer, and counting its live instances.
struct Bulky {
    // Every constructor adds one and the destructor takes one away, so this is the number of
    // living instances. It must be back at 0 once all holders are gone.
    static inline int s_alive = 0;
    Bulky() { ++s_alive; }
    Bulky(const Bulky& other) : data(other.data) { ++s_alive; }
    // Assignment neither creates nor ends an object, so the count stays as it is.
    Bulky& operator=(const Bulky&) = default;
    ~Bulky() { --s_alive; }
    // Eight doubles take 64 bytes. The declared copy constructor also rules out an implicit move,
    // so moving a Bulky itself would copy it.
    std::array<double, 8> data{};
};

TEST(Value, HoldsAndCopiesValuesOfAnySize) {
    // An empty value still has a type to ask for, that of void, so Type() can be used without
    // testing IsEmpty() first.
    Value empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.Type().Kind(), Engine::eTypeKind::Void);

    Value text("hello");  // text is held as std::string
    EXPECT_EQ(&text.Type(), &TypeOf<std::string>());
    Value textCopy = text;
    // As returns a reference into the value, so this edits the copy in place. The original must
    // keep its own string.
    textCopy.As<std::string>() += " world";
    EXPECT_EQ(text.As<std::string>(), "hello");
    EXPECT_EQ(textCopy.Get<std::string>(), "hello world");

    {
        // The inner scope ends the lives of all holders before the count is checked for zero.
        Bulky bulky;
        bulky.data[7] = 42;
        Value a(bulky);
        Value b = a;
        // After the move a holds nothing. Counting along: bulky 1, a 2, b 3, and c takes over from
        // a, so still 3.
        Value c = std::move(a);
        EXPECT_TRUE(a.IsEmpty());
        b.As<Bulky>().data[7] = 1;
        EXPECT_EQ(c.As<Bulky>().data[7], 42);
        // c already holds a Bulky here. Replacing it must leave just one instance in c; a leaked
        // one would make the count 4.
        c = b;
        EXPECT_EQ(c.As<Bulky>().data[7], 1);
        EXPECT_EQ(Bulky::s_alive, 3);  // bulky, b, c
    }
    EXPECT_EQ(Bulky::s_alive, 0);

    Value vector(Engine::Vector3{1, 2, 3});
    Value moved = std::move(vector);
    EXPECT_EQ(moved.Get<Engine::Vector3>().z, 3);

    Value list(std::vector<int>{1, 2});
    Value listCopy = list;
    listCopy.As<std::vector<int>>().push_back(3);
    EXPECT_EQ(list.As<std::vector<int>>().size(), 2u);

    // Default and Copy build a value from a type known only at run time; Copy reads its source
    // through an untyped pointer, which must point at an object of that type.
    Value def = Value::Default(TypeOf<Engine::Color>());
    EXPECT_EQ(def.As<Engine::Color>(), Engine::Color());
    Engine::Color red = Engine::Color::Red();
    EXPECT_EQ(Value::Copy(TypeOf<Engine::Color>(), &red).As<Engine::Color>(), red);
}

TEST(Value, MoveOnlyValuesCanBeHeldButNotCopied) {
    Value owned(std::make_unique<int>(5));
    EXPECT_EQ(*owned.As<std::unique_ptr<int>>(), 5);
    Value moved = std::move(owned);
    EXPECT_EQ(*moved.As<std::unique_ptr<int>>(), 5);
    // Value has a copy constructor whatever it holds, so this compiles, and the refusal can only
    // come at run time.
    EXPECT_THROW(Value copy = moved, Engine::ReflectionError);
}

TEST(Value, ExactReadsNameBothTypesOnMismatch) {
    Value number(7);
    // TryGet matches the type exactly and answers null on a mismatch. It does not widen int to
    // int64, although Get does.
    EXPECT_EQ(number.TryGet<std::int64_t>(), nullptr);
    ASSERT_NE(number.TryGet<int>(), nullptr);
    try {
        // As is exact as well but throws. FAIL leaves the test if the exception does not come.
        number.As<float>();
        FAIL() << "an int was read as a float";
    } catch (const Engine::ValueCastError& error) {
        EXPECT_STREQ(error.what(), "Cannot read a value of type System.Int32 as System.Single");
    }
    try {
        Value().Get<int>();
        FAIL() << "an empty value was read";
    } catch (const Engine::ValueCastError& error) {
        EXPECT_STREQ(error.what(), "Cannot read an empty value as System.Int32");
    }
    // Text is not parsed as a number and a number is not formatted as text, in either direction.
    EXPECT_THROW(Value("7").Get<int>(), Engine::ValueCastError);
    EXPECT_THROW(Value(7).Get<std::string>(), Engine::ValueCastError);
}

TEST(Value, GetWidensOnlyWhereNothingCanBeLost) {
    struct Case {
        Value value;
        const Engine::TypeInfo* target;
        bool converts;
    };
    // The answer depends on the types alone, not on the number held: 5 would fit a float, but
    // int32 to float is refused because other int32 values would be rounded. Bool, char16_t and
    // enums are not targets of a lossless conversion from a plain number.
    const std::vector<Case> cases{
        {Value(std::int8_t{-5}), &TypeOf<std::int16_t>(), true},
        {Value(std::int16_t{-5}), &TypeOf<float>(), true},
        {Value(std::int32_t{-5}), &TypeOf<std::int64_t>(), true},
        {Value(std::int32_t{-5}), &TypeOf<double>(), true},
        {Value(std::uint32_t{5}), &TypeOf<std::int64_t>(), true},
        {Value(std::uint8_t{5}), &TypeOf<std::int16_t>(), true},
        {Value(char16_t{u'가'}), &TypeOf<std::int32_t>(), true},
        {Value(1.5f), &TypeOf<double>(), true},
        {Value(std::int32_t{5}), &TypeOf<float>(), false},  // 24-bit mantissa
        {Value(std::int64_t{5}), &TypeOf<double>(), false},
        {Value(std::int32_t{5}), &TypeOf<std::uint32_t>(), false},
        {Value(std::int8_t{5}), &TypeOf<std::uint64_t>(), false},
        {Value(std::uint32_t{5}), &TypeOf<std::int32_t>(), false},
        {Value(std::int64_t{5}), &TypeOf<std::int32_t>(), false},
        {Value(1.5), &TypeOf<float>(), false},
        {Value(true), &TypeOf<std::int32_t>(), false},
        {Value(std::int32_t{1}), &TypeOf<bool>(), false},
        {Value(std::uint16_t{65}), &TypeOf<char16_t>(), false},
        {Value(eShade::Light), &TypeOf<std::int8_t>(), false},
        {Value(std::int8_t{1}), &TypeOf<eShade>(), false},
    };
    for (const auto& c : cases) {
        std::array<std::byte, 16> out{};
        // In Lossless mode a refused pair is reported as false, while the Explicit mode tested
        // further down throws.
        EXPECT_EQ(c.value.ConvertInto(*c.target, out.data(), Engine::eConversion::Lossless), c.converts)
            << c.value.Type().FullName() << " -> " << c.target->FullName();
    }
    EXPECT_EQ(Value(std::int16_t{-300}).Get<float>(), -300.0f);
    // 4000000000 is above the int32 maximum of 2147483647, so reading it as signed on the way
    // would give -294967296.
    EXPECT_EQ(Value(std::uint32_t{4000000000u}).Get<std::int64_t>(), 4000000000LL);
    // 0xAC00 is 44032, above 32767; treating the character as signed 16-bit would give -21504.
    EXPECT_EQ(Value(char16_t{u'가'}).Get<std::int32_t>(), 0xAC00);
    // long and long long are distinct C++ types of one kind.
    EXPECT_EQ(Value(7L).Get<long long>(), 7LL);
}

TEST(Value, ToConvertsAnyNumberThatFits) {
    // Fractions are cut towards zero, so -3.9 becomes -3, where rounding down would give -4.
    EXPECT_EQ(Value(3.9).To<int>(), 3);
    EXPECT_EQ(Value(-3.9f).To<int>(), -3);
    EXPECT_EQ(Value(std::int64_t{255}).To<std::uint8_t>(), 255);
    // A power of two is exact in a double, so the comparison needs no tolerance.
    EXPECT_EQ(Value(std::uint64_t{1} << 63).To<double>(), 9223372036854775808.0);
    EXPECT_EQ(Value(2.0).To<bool>(), true);
    EXPECT_EQ(Value(true).To<int>(), 1);
    EXPECT_EQ(Value(65).To<char16_t>(), u'A');
    // Enums convert through their underlying number: Dark is -1 and comes out as such, and 1 goes
    // back to Light.
    EXPECT_EQ(Value(eShade::Dark).To<int>(), -1);
    EXPECT_EQ(Value(1).To<eShade>(), eShade::Light);
    // Losing precision is allowed here; only leaving the range is an error.
    EXPECT_FLOAT_EQ(Value(0.1).To<float>(), 0.1f);
    // Infinity exists in float too, so it passes, while the finite 1e300 in the table below is
    // refused.
    EXPECT_TRUE(std::isinf(Value(std::numeric_limits<double>::infinity()).To<float>()));

    struct Bad {
        Value value;
        const Engine::TypeInfo* target;
        const char* message;
    };
    // Several rows sit just past a limit: 2^63 is one more than the int64 maximum, both as an
    // unsigned integer and as a double. NaN has no integer counterpart. Doubles are printed with
    // 17 significant digits, which is why 1e300 shows a trailing 1.
    const std::vector<Bad> bad{
        {Value(300), &TypeOf<std::uint8_t>(), "The value 300 of type System.Int32 does not fit System.Byte"},
        {Value(-1), &TypeOf<std::uint32_t>(), "The value -1 of type System.Int32 does not fit System.UInt32"},
        {Value(std::uint64_t{1} << 63), &TypeOf<std::int64_t>(),
         "The value 9223372036854775808 of type System.UInt64 does not fit System.Int64"},
        {Value(9223372036854775808.0), &TypeOf<std::int64_t>(),
         "The value 9.2233720368547758e+18 of type System.Double does not fit System.Int64"},
        {Value(std::nan("")), &TypeOf<std::int32_t>(), "The value nan of type System.Double does not fit System.Int32"},
        {Value(1e300), &TypeOf<float>(), "The value 1.0000000000000001e+300 of type System.Double does not fit System.Single"},
    };
    std::array<std::byte, 16> out{};
    for (const auto& c : bad) {
        try {
            c.value.ConvertInto(*c.target, out.data(), Engine::eConversion::Explicit);
            // ADD_FAILURE records the miss and lets the loop go on, so one bad row does not hide
            // the others.
            ADD_FAILURE() << "converted: " << c.message;
        } catch (const Engine::ValueCastError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    EXPECT_THROW(Value(300).To<std::uint8_t>(), Engine::ValueCastError);
    EXPECT_THROW(Value("3").To<int>(), Engine::ValueCastError);  // text is not a number
}

}  // namespace
}  // namespace ReflectTest
