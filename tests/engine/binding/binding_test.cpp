// The extension-facing contract of the binding layer, exercised by name
// only: calls with converted and refused arguments, properties through their
// accessors, signals to live and freed targets, metadata, aborts caught at
// the engine boundary and re-entrant calls refused by the borrow check.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/object/borrow_guard.hpp"
#include "engine/object/class_db.hpp"
#include "engine/object/deferred_calls.hpp"
#include "engine/object/engine_boundary.hpp"
#include "engine/object/handle.hpp"
#include "engine/output/output_capture.hpp"
#include "tests/engine/binding/test_classes.hpp"

namespace enginetest {
namespace {

using engine::CallError;
using engine::Variant;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A fresh TestGadget is built for each test, which then drives it by method, property or signal
// name and checks what comes back: the returned Variant, the CallError and the messages held by
// the output capture. Further objects come from make, which notes their ids so that TearDown can
// free whatever the test left alive. Where the outcome sits in a C++ field, the test casts the
// object to its real type and reads the field directly. Messages pile up in one capture, so later
// steps clear it, count from a mark or look at the last entry.
class BindingTest : public ::testing::Test {
protected:
    // Runs before every test, so register_test_classes has to stand repeated calls without
    // reporting anything: the capture is already open here, and several tests expect it to be
    // empty.
    void SetUp() override {
        register_test_classes();
        gadget = make("TestGadget");
    }
    void TearDown() override {
        // Some tests free their objects themselves, so each id is looked up again and the dead
        // ones are skipped. Keeping raw pointers here would free those objects twice.
        for (engine::ObjectId id : created) {
            if (engine::Object* o = engine::ObjectDB::get_instance(id)) o->free();
        }
    }
    // Creates an instance by class name, as a scene file would.
    engine::Object* make(const char* class_name) {
        // The Variant is a temporary that dies with this statement, so make suits classes whose
        // instances are freed by hand. A reference-counted class needs a holder, as the TestToken
        // test shows.
        engine::Object* o = engine::ClassDB::instantiate(class_name).get_object();
        if (o) created.push_back(o->get_instance_id());
        return o;
    }
    // Goes through callp to hand back the CallError, which the shorter Object::call used elsewhere
    // does not give the test.
    Variant call(engine::Object* o, const char* method, std::vector<Variant> args, CallError& error) {
        return o->callp(method, args, error);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so messages from
    // registration and from the final frees land here too.
    engine::OutputCapture out;
    std::vector<engine::ObjectId> created;
    engine::Object* gadget = nullptr;
};

TEST_F(BindingTest, CallsByNameConvertArguments) {
    ASSERT_NE(gadget, nullptr);
    EXPECT_EQ(gadget->get_class(), "TestGadget");
    // 5000000000 - 2 + 255 = 5000000253. The first number needs more than 32 bits, the second is
    // negative and 255 is the largest u8, so a wrong width for one of them would change the sum or
    // refuse the call.
    EXPECT_EQ(gadget->call("sum3", 5'000'000'000LL, -2, 255), Variant(5'000'000'253LL));
    // A float parameter takes an engine float rounded to 32 bits, or an int.
    gadget->call("set_ratio", 0.1);
    // 0.1f widened to double is about 0.1000000015, not 0.1, so the expected value has to take the
    // same detour through float.
    EXPECT_EQ(gadget->call("get_ratio"), Variant(static_cast<double>(0.1f)));
    gadget->call("set_ratio", 3);
    EXPECT_EQ(gadget->call("get_ratio"), Variant(3.0));
    // Text parameters take String and StringName.
    gadget->call("set_title", engine::StringName("named"));
    EXPECT_EQ(gadget->get("title"), Variant("named"));
    // A default fills a missing trailing argument.
    EXPECT_EQ(gadget->call("half"), Variant(4.0));
    EXPECT_EQ(gadget->call("half", 3.0), Variant(1.5));
    // The streamed text is evaluated on failure alone, so front() is not reached while the list is
    // empty.
    EXPECT_TRUE(out->errors().empty()) << out->errors().front();
}

// One row of the refusal table. The message is the complete error text, compared for equality, and
// it also names the row in a failure trace.
struct RefusedCall {
    const char* method;
    std::vector<Variant> args;
    CallError::Kind kind;
    const char* message;
};

TEST_F(BindingTest, BadArgumentsAreRefusedBeforeTheMethodRuns) {
    // The numbers sit just outside or well outside the parameter's range: 5000000000 is above the
    // i32 maximum of 2147483647, while 256 and -1 lie on either side of u8. 7.0 is refused
    // although it is whole, since a float does not turn into an int, whereas an int is accepted
    // for a float parameter.
    const std::vector<RefusedCall> cases = {
        {"set_level", {Variant(5'000'000'000LL)}, CallError::INVALID_ARGUMENT,
         "TestGadget::set_level: argument 1 ('value'): integer 5000000000 does not fit in i32"},
        {"set_level", {Variant("7")}, CallError::INVALID_ARGUMENT,
         "TestGadget::set_level: argument 1 ('value'): expected int, got String"},
        {"set_level", {Variant(7.0)}, CallError::INVALID_ARGUMENT,
         "TestGadget::set_level: argument 1 ('value'): expected int, got float"},
        {"sum3", {Variant(1), Variant(2), Variant(256)}, CallError::INVALID_ARGUMENT,
         "TestGadget::sum3: argument 3 ('c'): integer 256 does not fit in u8"},
        {"sum3", {Variant(1), Variant(2), Variant(-1)}, CallError::INVALID_ARGUMENT,
         "TestGadget::sum3: argument 3 ('c'): integer -1 does not fit in u8"},
        {"set_level", {}, CallError::TOO_FEW_ARGUMENTS,
         "TestGadget::set_level: expected 1 argument, got 0"},
        {"set_level", {Variant(1), Variant(2)}, CallError::TOO_MANY_ARGUMENTS,
         "TestGadget::set_level: expected 1 argument, got 2"},
        {"half", {Variant(1.0), Variant(2.0)}, CallError::TOO_MANY_ARGUMENTS,
         "TestGadget::half: expected 0 to 1 arguments, got 2"},
        {"no_such_method", {}, CallError::INVALID_METHOD,
         "TestGadget::no_such_method: the class has no such method"},
    };
    // The starting level differs from every value the table tries to store, so a setter that ran
    // in spite of a refusal would show up in the check at the end of the loop.
    gadget->call("set_level", 3);
    for (const RefusedCall& c : cases) {
        SCOPED_TRACE(c.message);
        out->clear();
        // Declared inside the loop so that a kind left over from the row before cannot satisfy
        // this one.
        CallError error;
        EXPECT_TRUE(call(gadget, c.method, c.args, error).is_nil());
        EXPECT_EQ(error.kind, c.kind);
        // Asks for exactly one message: a refusal that reported twice, or let the method run and
        // report as well, would fail.
        EXPECT_THAT(out->errors(), ElementsAre(c.message));
        EXPECT_EQ(gadget->call("get_level"), Variant(3)) << "a refused call changed the object";
    }
}

TEST_F(BindingTest, ObjectArgumentsAreCheckedForClassAndLife) {
    engine::Object* partner = make("TestGadget");
    engine::Object* listener = make("TestListener");
    gadget->call("set_partner", partner);
    EXPECT_EQ(gadget->get("partner").get_object(), partner);

    CallError error;
    // A live object of an unrelated class is refused by the binder, and the message names both
    // classes.
    call(gadget, "set_partner", {Variant(listener)}, error);
    EXPECT_EQ(error.kind, CallError::INVALID_ARGUMENT);
    EXPECT_THAT(out->errors().back(), HasSubstr("expected TestGadget, got TestListener"));

    // nil is "no object"; a freed object is refused.
    gadget->call("set_partner", Variant());
    EXPECT_TRUE(gadget->get("partner").is_nil());
    // Taken while partner is alive, so the Variant still refers to it after the free. The raw
    // pointer must not be used from then on, and the stale Variant stands in for it in the call.
    Variant stale(partner);
    partner->free();
    call(gadget, "set_partner", {stale}, error);
    EXPECT_EQ(error.kind, CallError::INVALID_ARGUMENT);
    EXPECT_THAT(out->errors().back(), HasSubstr("expected TestGadget, got a freed object"));
}

TEST_F(BindingTest, PropertiesGoThroughTheirAccessors) {
    // Written as a property and read by method here, then the other way round below, which shows
    // that both routes reach the same stored value.
    EXPECT_TRUE(gadget->set("level", 12));
    EXPECT_EQ(gadget->call("get_level"), Variant(12));
    gadget->call("set_level", 4);
    EXPECT_EQ(gadget->get("level"), Variant(4));
    // The setter's conversion applies: nothing is stored on refusal.
    EXPECT_FALSE(gadget->set("level", 1LL << 40));
    // 1 << 40 is 1099511627776, too large for the i32 parameter of set_level, so the 4 from the
    // previous call stays.
    EXPECT_EQ(gadget->get("level"), Variant(4));

    EXPECT_FALSE(gadget->set("title", "x"));
    EXPECT_THAT(out->errors().back(), HasSubstr("TestGadget::set: the property 'title' is read-only"));
    // Unknown properties are silent, as scripts probing for one expect.
    const std::size_t errors = out->errors().size();
    // Counting from a mark is needed because the refusals above have already left messages in the
    // capture.
    EXPECT_TRUE(gadget->get("missing").is_nil());
    EXPECT_FALSE(gadget->set("missing", 1));
    EXPECT_EQ(out->errors().size(), errors);
}

TEST_F(BindingTest, ExtensionMethodShadowsTheBaseMethod) {
    EXPECT_EQ(gadget->call("describe"), Variant("gadget"));
    // A method that the extension class does not replace is still found in its base.
    EXPECT_EQ(gadget->call("base_value"), Variant(1));
    engine::Object* base = make("TestEngineBase");
    EXPECT_EQ(base->call("describe"), Variant("base"));
    // Lookup climbs from a class to its parents and not down: the base instance knows nothing of
    // the methods its subclass adds.
    EXPECT_FALSE(base->has_method("sum3"));
    EXPECT_TRUE(gadget->has_method("has_meta"));  // from Object
}

TEST_F(BindingTest, MetadataIsKeptPerObject) {
    EXPECT_FALSE(gadget->has_meta("rot_speed"));
    gadget->set_meta("rot_speed", 1.5);
    EXPECT_TRUE(gadget->has_meta("rot_speed"));
    EXPECT_EQ(gadget->get_meta("rot_speed"), Variant(1.5));
    // The bound get_meta and the direct C++ call give the same answer.
    EXPECT_EQ(gadget->call("get_meta", "rot_speed"), Variant(1.5));
    // The fallback is returned without being stored, which is why the same name, asked for without
    // a fallback further down, gives nil and an error.
    EXPECT_EQ(gadget->get_meta("other", 7), Variant(7));
    EXPECT_TRUE(out->errors().empty());

    EXPECT_TRUE(gadget->get_meta("other").is_nil());
    EXPECT_THAT(out->errors(), ElementsAre(HasSubstr("has no metadata 'other'")));

    gadget->set_meta("rot_speed", Variant());  // nil removes
    EXPECT_FALSE(gadget->has_meta("rot_speed"));
    EXPECT_FALSE(make("TestGadget")->has_meta("rot_speed"));
}

TEST_F(BindingTest, AbortsAreCaughtAtTheBoundaryWithClassAndMethod) {
    gadget->call("set_level", 9);
    CallError error;
    // The abort ends inside callp: the caller gets nil and METHOD_FAILED instead of an exception
    // passing through engine code.
    EXPECT_TRUE(call(gadget, "fail_with_abort", {}, error).is_nil());
    EXPECT_EQ(error.kind, CallError::METHOD_FAILED);
    std::vector<engine::OutputRecord> records = out->records();
    // Stops the test here if the count is off, because the lines below index the first record.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, engine::OutputLevel::Error);
    EXPECT_EQ(records[0].message, "TestGadget::fail_with_abort: Invalid definition ID.");
    // File and line are those given to the abort, not those of the boundary. They depend on the
    // describer that the test binary installs for its whole run.
    EXPECT_EQ(records[0].file, "core/def/registry.cpp");
    EXPECT_EQ(records[0].line, 42);

    call(gadget, "fail_with_exception", {}, error);
    EXPECT_EQ(out->errors().back(), "TestGadget::fail_with_exception: slot 9 is out of range");
    // The instance is usable afterwards: the borrow was released.
    EXPECT_EQ(gadget->call("get_level"), Variant(9));
    // A write needs the instance to itself, so it is a stricter probe than the read above: a
    // leaked shared borrow would let get_level pass but refuse set_level.
    gadget->call("set_level", 10);
    EXPECT_EQ(gadget->get("level"), Variant(10));
}

TEST_F(BindingTest, ReentrantMutatingCallIsRefused) {
    // ping (non-const) emits "pinged"; a handler on the same instance would
    // mutate it while ping runs.
    ASSERT_EQ(gadget->connect("pinged", engine::Callable(gadget, "on_pinged")), engine::OK);
    engine::Object* listener = make("TestListener");
    gadget->connect("pinged", engine::Callable(listener, "on_value"));
    // The emission happens while ping holds the gadget, so on_pinged cannot borrow it a second
    // time. The refused handler was connected first, so the listener getting its 5 also shows that
    // a refusal does not end the emission.
    gadget->call("ping", 5);
    EXPECT_THAT(out->errors(),
                ElementsAre("TestGadget::on_pinged: refused: the instance is already borrowed by "
                            "a call in progress"));
    EXPECT_TRUE(static_cast<TestGadget*>(gadget)->received.empty());
    // The other connection still ran.
    EXPECT_THAT(static_cast<TestListener*>(listener)->values, ElementsAre(5));
    // Emitting from outside any call reaches the same handler.
    out->clear();
    // A direct emit_signal holds no borrow on the gadget, so on_pinged can take its own and 6
    // arrives.
    gadget->emit_signal("pinged", 6);
    EXPECT_THAT(static_cast<TestGadget*>(gadget)->received, ElementsAre(6));
    EXPECT_TRUE(out->errors().empty());
}

TEST_F(BindingTest, ConstCallsShareTheInstance) {
    gadget->call("set_level", 3);
    EXPECT_EQ(gadget->call("level_through_engine"), Variant(3));
    EXPECT_TRUE(out->errors().empty());
    // Zero means that no borrow is outstanding, shared or exclusive: each call gave back what it
    // took.
    EXPECT_EQ(gadget->borrow_state(), 0);
}

TEST_F(BindingTest, AnObjectCannotFreeItselfInsideItsOwnCall) {
    // Follows the gadget without keeping it alive, so it can tell whether the free took place.
    engine::Handle<TestGadget> handle(static_cast<TestGadget*>(gadget));
    gadget->call("free_self");
    // The refused free leaves the gadget whole, and TearDown frees it once the call is over.
    EXPECT_TRUE(handle.is_alive());
    EXPECT_THAT(out->errors(), ElementsAre(HasSubstr("TestGadget::free: the object is inside a call")));
}

TEST_F(BindingTest, SignalsReachLiveTargetsAndSkipFreedOnes) {
    engine::Object* first = make("TestListener");
    engine::Object* second = make("TestListener");
    auto* second_typed = static_cast<TestListener*>(second);
    // Bound values come after the emitted ones: emitting ("ore", 3) reaches the second listener as
    // ("ore", 3, 8), hence the text ore:3:8 below.
    ASSERT_EQ(gadget->connect("sold", engine::Callable(first, "on_sold").bind(7)), engine::OK);
    ASSERT_EQ(gadget->connect("sold", engine::Callable(second, "on_sold").bind(8)), engine::OK);

    first->free();
    // A target freed before the emission is no failure: the result is OK, nothing is reported, and
    // the remaining target is still called.
    EXPECT_EQ(gadget->emit_signal("sold", "ore", 3), engine::OK);
    EXPECT_THAT(second_typed->sold, ElementsAre("ore:3:8"));
    EXPECT_TRUE(out->errors().empty());
    // The freed target's connection is gone.
    EXPECT_EQ(gadget->get_signal_connection_list("sold").size(), 1u);

    gadget->set_block_signals(true);
    // Blocking is visible to the emitter as an error code, and the signal is dropped, not kept for
    // later: the count stays at 1 after unblocking.
    EXPECT_EQ(gadget->emit_signal("sold", "gas", 1), engine::ERR_CANT_ACQUIRE_RESOURCE);
    gadget->set_block_signals(false);
    EXPECT_EQ(second_typed->sold.size(), 1u);

    // This Callable is built anew and still removes the connection, so a caller need not keep the
    // one it connected with.
    gadget->disconnect("sold", engine::Callable(second, "on_sold").bind(8));
    gadget->emit_signal("sold", "gas", 1);
    EXPECT_EQ(second_typed->sold.size(), 1u);
}

TEST_F(BindingTest, ConnectionFailuresAreSoft) {
    engine::Object* listener = make("TestListener");
    engine::Callable target(listener, "on_value");
    EXPECT_EQ(gadget->connect("no_such_signal", target), engine::ERR_INVALID_PARAMETER);
    EXPECT_THAT(out->errors().back(), HasSubstr("TestGadget::connect: the object has no signal "
                                                "'no_such_signal'"));
    EXPECT_EQ(gadget->connect("pinged", target), engine::OK);
    // Connecting the same target twice is refused rather than counted.
    EXPECT_EQ(gadget->connect("pinged", target), engine::ERR_INVALID_PARAMETER);
    EXPECT_THAT(out->errors().back(), HasSubstr("already connected"));
    EXPECT_EQ(gadget->emit_signal("nope"), engine::ERR_UNAVAILABLE);
    // Wrong argument types reach the target's binder, which refuses them.
    out->clear();
    // The emission itself does not compare the text with what the signal declares. The mismatch
    // surfaces when on_value converts its argument, so the report names the listener and not the
    // gadget.
    gadget->emit_signal("pinged", "text");
    EXPECT_THAT(out->errors(), ElementsAre(HasSubstr("TestListener::on_value: argument 1")));
    EXPECT_TRUE(static_cast<TestListener*>(listener)->values.empty());
}

TEST_F(BindingTest, OneShotAndHandlersThatFreeTheEmitter) {
    engine::Object* listener = make("TestListener");
    gadget->connect("pinged", engine::Callable(listener, "on_value"), engine::Object::CONNECT_ONE_SHOT);
    gadget->emit_signal("pinged", 1);
    // The connection went away with the first emission, so this 2 finds no target.
    gadget->emit_signal("pinged", 2);
    EXPECT_THAT(static_cast<TestListener*>(listener)->values, ElementsAre(1));

    // A handler that frees the emitter stops the emission safely.
    engine::Object* emitter = make("TestGadget");
    // Taken while the emitter is alive, since its pointer may not be followed after the handler
    // has freed it.
    engine::ObjectId emitter_id = emitter->get_instance_id();
    int calls = 0;
    // This handler must be connected before the listener: it frees the emitter while a second
    // target is still waiting, and the listener's values staying at 1 shows that the 3 was not
    // delivered.
    emitter->connect("pinged", engine::Callable::from_function("test::free_emitter",
                                                                [&](std::span<const Variant>) {
                                                                    ++calls;
                                                                    emitter->free();
                                                                    return Variant();
                                                                }));
    emitter->connect("pinged", engine::Callable(listener, "on_value"));
    // Emitted from outside any method call, because a free requested while the emitter is inside a
    // call of its own would be refused.
    emitter->emit_signal("pinged", 3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(engine::ObjectDB::is_alive(emitter_id));
    EXPECT_THAT(static_cast<TestListener*>(listener)->values, ElementsAre(1));
}

TEST_F(BindingTest, DeferredConnectionsGoThroughTheDeferredQueue) {
    engine::Object* listener = make("TestListener");
    gadget->connect("pinged", engine::Callable(listener, "on_value"), engine::Object::CONNECT_DEFERRED);
    // An empty handler means that there is no queue. The former handler is kept, since it belongs
    // to the whole process and is put back at the end.
    engine::DeferredCalls::Handler previous = engine::DeferredCalls::set_handler({});
    gadget->emit_signal("pinged", 1);
    EXPECT_THAT(out->errors(), ElementsAre(HasSubstr("no deferred-call queue is running")));

    std::vector<std::pair<engine::Callable, std::vector<Variant>>> queue;
    // The lambda refers to the local queue, so it has to be replaced before that vector goes out
    // of scope.
    engine::DeferredCalls::set_handler(
        [&](engine::Callable c, std::vector<Variant> args) { queue.emplace_back(c, args); });
    gadget->emit_signal("pinged", 2);
    // Emitting has merely queued the call. The listener sees 2 once the test plays the part of the
    // queue and runs the stored Callable with its stored arguments.
    EXPECT_TRUE(static_cast<TestListener*>(listener)->values.empty());
    // One entry, not two: the emission made without a handler was dropped and is not replayed.
    ASSERT_EQ(queue.size(), 1u);
    CallError error;
    queue[0].first.callp(queue[0].second, error);
    EXPECT_THAT(static_cast<TestListener*>(listener)->values, ElementsAre(2));
    engine::DeferredCalls::set_handler(previous);
}

TEST_F(BindingTest, CallableBindAppendsAfterCallArguments) {
    engine::Object* listener = make("TestListener");
    // The call passes "ore", the later bind puts 5 after it and the earlier one 2 after that, so
    // on_sold receives ("ore", 5, 2).
    engine::Callable c = engine::Callable(listener, "on_sold").bind(2).bind(5);
    // Call arguments first, then the bound ones, the later bind first.
    c.call("ore");
    EXPECT_THAT(static_cast<TestListener*>(listener)->sold, ElementsAre("ore:5:2"));
    EXPECT_EQ(c.get_bound_arguments_count(), 2u);
    EXPECT_TRUE(c.is_valid());
    listener->free();
    // A Callable does not keep its target alive. Once the target is freed it turns invalid, and
    // calling it reports INSTANCE_IS_NULL.
    EXPECT_FALSE(c.is_valid());
    CallError error;
    EXPECT_TRUE(c.callp({}, error).is_nil());
    EXPECT_EQ(error.kind, CallError::INSTANCE_IS_NULL);
}

TEST_F(BindingTest, CustomCallableAbortIsReportedWithItsName) {
    // The given name takes the place of Class::method in the report, since a plain function has
    // neither. The return type is spelled out because the body has no return statement to deduce
    // it from.
    engine::Callable c = engine::Callable::from_function("VxTweenStep::callback",
                                                         [](std::span<const Variant>) -> Variant {
                                                             vx::core_abort("boom", "x.cpp", 3);
                                                         });
    CallError error;
    EXPECT_TRUE(c.callp({}, error).is_nil());
    EXPECT_EQ(error.kind, CallError::METHOD_FAILED);
    EXPECT_THAT(out->errors(), ElementsAre("VxTweenStep::callback: boom"));
}

TEST_F(BindingTest, VirtualCallbacksRunThroughTheBoundary) {
    auto* typed = static_cast<TestGadget*>(gadget);
    EXPECT_TRUE(engine::call_virtual(*typed, "_tick", &TestEngineBase::_tick, 0.5));
    EXPECT_EQ(typed->ticked, 0.5);
    gadget->call("_tick", 0.25);
    // Ticks add up: 0.5 from the typed call and 0.25 from the call by name. Both are exact in
    // binary, so plain equality holds.
    EXPECT_EQ(typed->ticked, 0.75);
    EXPECT_TRUE(engine::ClassDB::has_virtual("TestGadget", "_tick"));
    // A virtual entered while the instance is mutably borrowed is refused.
    engine::BorrowGuard busy(*typed, engine::BorrowGuard::Mode::Exclusive);
    EXPECT_FALSE(engine::call_virtual(*typed, "_tick", &TestEngineBase::_tick, 1.0));
    EXPECT_EQ(typed->ticked, 0.75);
    EXPECT_THAT(out->errors(), ElementsAre(HasSubstr("TestGadget::_tick: refused")));
}

TEST_F(BindingTest, TypedBorrowForDirectCalls) {
    auto* typed = static_cast<TestGadget*>(gadget);
    {
        // The inner scope matters: both shared borrows end at its brace, and without that the
        // borrow_mut after it would throw as well.
        auto reading = engine::borrow(*typed);
        EXPECT_EQ(reading->get_level(), 0);
        auto again = engine::borrow(*typed);  // shared borrows coexist
        // Typed borrows signal a conflict by throwing, unlike calls by name, which report it and
        // return nil.
        EXPECT_THROW(engine::borrow_mut(*typed), engine::BorrowError);
    }
    auto writing = engine::borrow_mut(*typed);
    writing->set_level(2);
    EXPECT_THROW(engine::borrow(*typed), engine::BorrowError);
}

TEST_F(BindingTest, HandlesAndVariantsTellWhenTheObjectIsGone) {
    engine::Object* other = make("TestGadget");
    engine::Handle<TestGadget> handle(static_cast<TestGadget*>(other));
    // Built from the id alone, so nothing stops the wrong type here. The handle reports itself as
    // not alive although the object exists, because its class does not match.
    engine::Handle<TestListener> wrong_class(handle.id());
    Variant held(other);
    EXPECT_TRUE(handle.is_alive());
    EXPECT_FALSE(wrong_class.is_alive());
    other->free();
    EXPECT_FALSE(handle.is_alive());
    EXPECT_EQ(handle.get(), nullptr);
    // get gives null for a gone object, while the arrow throws instead of following a null
    // pointer.
    EXPECT_THROW(handle->get_level(), engine::FreedObjectError);
    EXPECT_TRUE(held.is_freed_object());
    EXPECT_EQ(held.get_object(), nullptr);
    EXPECT_EQ(held.stringify(), "<Freed Object>");
}

TEST_F(BindingTest, IsAChecksAndCasts) {
    EXPECT_TRUE(gadget->is_class("TestGadget"));
    EXPECT_TRUE(gadget->is_class("TestEngineBase"));
    EXPECT_TRUE(gadget->is_class("Object"));
    EXPECT_FALSE(gadget->is_class("TestListener"));
    EXPECT_TRUE(engine::ClassDB::is_parent_class("TestGadget", "TestEngineBase"));
    EXPECT_FALSE(engine::ClassDB::is_parent_class("TestEngineBase", "TestGadget"));
    EXPECT_NE(engine::cast_to<TestEngineBase>(gadget), nullptr);
    EXPECT_EQ(engine::cast_to<TestListener>(gadget), nullptr);
    // A null object gives a null result, so callers may cast first and test once.
    EXPECT_EQ(engine::cast_to<TestListener>(static_cast<engine::Object*>(nullptr)), nullptr);
    EXPECT_TRUE(gadget->is_extension_instance());
    EXPECT_FALSE(make("TestEngineBase")->is_extension_instance());
}

TEST_F(BindingTest, InstantiateUnknownOrAbstractClassReportsAndGivesNil) {
    // A failed lookup gives a nil Variant, from which make would return null and record no id.
    EXPECT_TRUE(engine::ClassDB::instantiate("NoSuchClass").is_nil());
    EXPECT_THAT(out->errors().back(), HasSubstr("the class 'NoSuchClass' is not registered"));
}

TEST_F(BindingTest, ReferenceCountedInstancesLiveWhileReferenced) {
    // The counter is static and shared by the whole process, so the test compares with its value
    // at the start instead of with zero.
    int before = TestToken::alive;
    {
        Variant token = engine::ClassDB::instantiate("TestToken");
        ASSERT_NE(token.get_object(), nullptr);
        EXPECT_EQ(TestToken::alive, before + 1);
        engine::Ref<TestToken> ref = token.to<engine::Ref<TestToken>>();
        // Drops the Variant's reference. The token survives on the one held by ref, which the
        // count of 1 confirms.
        token = Variant();
        EXPECT_EQ(TestToken::alive, before + 1);
        EXPECT_EQ(ref->get_reference_count(), 1);
        ref->free();  // refused: freed by its last reference
        EXPECT_THAT(out->errors(), ElementsAre(HasSubstr("reference-counted")));
    }
    // The refused free took no reference away, so the token went when ref left the scope.
    EXPECT_EQ(TestToken::alive, before);
}

}  // namespace
}  // namespace enginetest
