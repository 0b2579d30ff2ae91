/*
 * Runs UndoStack through short scripts of integer values and checks the value, the history and the
 * transaction state it ends in. The main test is a table: each case lists steps that run() turns
 * into stack calls, followed by the expected final state. Separate tests cover the limit on kept
 * steps and a drag on a real document. Across them a transaction collapses its pushes into one
 * step measured from the value it began with, and into none if it ends where it began.
 */
#include "core/Annotations/AnnotationDocument.h"
#include "core/Annotations/UndoStack.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

// All but the last of these map to a stack call; expectCurrent changes nothing and lets a script
// check the value halfway.
enum class Op { push, setWithoutHistory, begin, end, cancel, undo, redo, expectCurrent };

// The value matters to push, setWithoutHistory and expectCurrent, and the other operations ignore
// it.
struct Step {
    Op op;
    int value = 0;
    // For undo and redo: what they must report.
    std::optional<bool> returns;
};

// The last four fields describe the stack once all the steps have run.
struct Case {
    std::string name;
    std::vector<Step> steps;
    int current;
    bool canUndo;
    bool canRedo;
    bool inTransaction;
};

void run(UndoStack<int>& stack, const Step& step)
{
    switch (step.op) {
    case Op::push:
        stack.push(step.value);
        break;
    case Op::setWithoutHistory:
        stack.setWithoutHistory(step.value);
        break;
    case Op::begin:
        stack.beginTransaction();
        break;
    case Op::end:
        stack.endTransaction();
        break;
    case Op::cancel:
        stack.cancelTransaction();
        break;
    case Op::undo:
        // value() throws when a script gives no expected result, so an undo or redo step cannot
        // pass unchecked.
        EXPECT_EQ(stack.undo(), step.returns.value());
        break;
    case Op::redo:
        EXPECT_EQ(stack.redo(), step.returns.value());
        break;
    case Op::expectCurrent:
        EXPECT_EQ(stack.current(), step.value);
        break;
    }
}

// These helpers and constants let the table read as a script and keep the unused fields of a step
// out of sight.
Step push(int value) { return {Op::push, value, std::nullopt}; }
Step expect(int value) { return {Op::expectCurrent, value, std::nullopt}; }
Step undo(bool returns) { return {Op::undo, 0, returns}; }
Step redo(bool returns) { return {Op::redo, 0, returns}; }
Step setWithoutHistory(int value) { return {Op::setWithoutHistory, value, std::nullopt}; }
const Step begin{Op::begin, 0, std::nullopt};
const Step end{Op::end, 0, std::nullopt};
const Step cancel{Op::cancel, 0, std::nullopt};

} // namespace

// While a transaction is open, canUndo also depends on whether the current value differs from the
// base. After push(1), undo, begin, push(3) the past is empty, yet undo is possible because 3
// differs from 0. Redo is still available too: the redo steps are dropped when a changed
// transaction ends, not at its pushes. That is why cancelling, or ending back at the base, leaves
// them usable.
TEST(UndoStack, StepsAndTransactions)
{
    // Every case starts from a stack whose current value is 0.
    const std::vector<Case> cases = {
        {"nothing to undo or redo", {undo(false), redo(false)}, 0, false, false, false},
        {"a push is one step", {push(1)}, 1, true, false, false},
        {"a push equal to current records nothing and keeps redo",
         {push(1), undo(true), push(0)},
         0,
         false,
         true,
         false},
        {"a new push clears redo", {push(1), undo(true), push(2)}, 2, true, false, false},
        {"undo then redo", {push(1), push(2), undo(true), expect(1), redo(true)}, 2, true, false, false},
        {"a transaction is one step from its base",
         {push(1), begin, push(2), push(3), end, undo(true), expect(1), redo(true)},
         3,
         true,
         false,
         false},
        {"a transaction clears redo when it changes something",
         {push(1), undo(true), begin, push(2), end},
         2,
         true,
         false,
         false},
        {"a transaction without pushes records nothing", {push(1), undo(true), begin, end}, 0, false, true, false},
        {"a transaction back at its base records nothing",
         {push(1), undo(true), begin, push(5), push(0), end},
         0,
         false,
         true,
         false},
        {"a nested begin keeps the first base",
         {begin, push(1), begin, push(2), end, undo(true)},
         0,
         false,
         true,
         false},
        {"cancel returns to the base", {push(1), begin, push(2), cancel}, 1, true, false, false},
        {"undo inside a transaction cancels it and keeps redo",
         {push(1), undo(true), begin, push(2), undo(true)},
         0,
         false,
         true,
         false},
        {"undo inside an unchanged transaction still reports true", {begin, undo(true)}, 0, false, false, false},
        {"redo inside a transaction does nothing",
         {push(1), undo(true), begin, push(3), redo(false)},
         3,
         true,
         true,
         true},
        {"a push inside a transaction only replaces current", {begin, push(1), push(2)}, 2, true, false, true},
        {"an open transaction with an empty past, unchanged", {begin}, 0, false, false, true},
        {"an open transaction changed back to its base", {begin, push(1), push(0)}, 0, false, false, true},
        {"end and cancel while idle do nothing", {push(1), end, cancel}, 1, true, false, false},
        {"set without history keeps the steps", {push(1), setWithoutHistory(5), undo(true)}, 0, false, true, false},
        {"set without history keeps the transaction's base",
         {push(1), begin, setWithoutHistory(7), expect(7), cancel},
         1,
         true,
         false,
         false},
    };
    for (const Case& c : cases) {
        // The case name goes into each failure message, since all the cases share the same
        // assertions.
        SCOPED_TRACE(c.name);
        UndoStack<int> stack(0);
        for (const Step& step : c.steps)
            run(stack, step);
        EXPECT_EQ(stack.current(), c.current);
        EXPECT_EQ(stack.canUndo(), c.canUndo);
        EXPECT_EQ(stack.canRedo(), c.canRedo);
        EXPECT_EQ(stack.inTransaction(), c.inTransaction);
    }
}

TEST(UndoStack, KeepsAtMostTheLimitOfSteps)
{
    UndoStack<int> stack(0);
    EXPECT_EQ(stack.limit(), 200);
    // Going from 0 to 201 makes 201 steps, one more than the limit, so the oldest is discarded.
    for (int value = 1; value <= 201; ++value)
        stack.push(value);
    int undone = 0;
    // The loop ends because undo() returns false once no step is left.
    while (stack.undo())
        ++undone;
    EXPECT_EQ(undone, 200);
    EXPECT_EQ(stack.current(), 1); // the first value, 0, was dropped
    EXPECT_FALSE(stack.canUndo());
    // Redo puts every undone step back.
    int redone = 0;
    while (stack.redo())
        ++redone;
    EXPECT_EQ(redone, 200);
    EXPECT_EQ(stack.current(), 201);

    // A transaction's step counts against the limit like any other.
    UndoStack<int> small(0);
    // With room for two steps, the pushes of 1 and 2 fill the history. Ending the transaction at 3
    // adds a third step and pushes out the one leading back to 0, so undo visits 2 and then 1.
    small.setLimit(2);
    small.push(1);
    small.push(2);
    small.beginTransaction();
    small.push(3);
    small.endTransaction();
    EXPECT_TRUE(small.undo());
    EXPECT_TRUE(small.undo());
    EXPECT_FALSE(small.undo());
    EXPECT_EQ(small.current(), 1);

    UndoStack<int> none(0);
    // With a limit of zero a push still changes the current value, but nothing is kept to go back
    // to.
    none.setLimit(0);
    none.push(1);
    EXPECT_FALSE(none.canUndo());
    EXPECT_EQ(none.current(), 1);
}

TEST(UndoStack, ADragOnADocumentIsOneStep)
{
    const Annotation stroke =
        Annotation::pen(PathShape{QUuid::createUuid(), {{0, 0}, {10, 10}}, AnnotationStyle::defaultStyle()});
    AnnotationDocument start;
    start.add(stroke);
    UndoStack<AnnotationDocument> stack(start);

    // Without the transaction each of the five moves would be an undo step of its own.
    stack.beginTransaction();
    for (int x = 1; x <= 5; ++x) {
        AnnotationDocument document = stack.current();
        // Each move starts from the original stroke, not from the one already moved, so the
        // offsets do not add up: the first point ends at x = 5, not at 1 + 2 + 3 + 4 + 5 = 15.
        document.replace(stroke.moved(Vector{double(x), 0}));
        stack.push(document);
    }
    stack.endTransaction();

    EXPECT_EQ(stack.current().annotations.first().pathShape()->points.first(), (Point{5, 0}));
    EXPECT_TRUE(stack.undo());
    // One undo restores the whole starting document, skipping the positions in between.
    EXPECT_EQ(stack.current(), start);
    EXPECT_FALSE(stack.canUndo());
    EXPECT_TRUE(stack.redo());
    EXPECT_EQ(stack.current().annotations.first().pathShape()->points.first(), (Point{5, 0}));
}
