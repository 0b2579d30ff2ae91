#pragma once

#include <concepts>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace kelvra {

// A history of whole values (the editor keeps one of AnnotationDocument).
// Every edit records the complete new value; values that share storage (as
// documents do) make a step cost only what changed. A drag gathers its many
// edits into one step through a transaction, which does not nest: a second
// begin keeps the first base.
template <std::equality_comparable Value>
class UndoStack {
public:
    static constexpr std::int64_t defaultLimit = 200;

    explicit UndoStack(Value initial) : m_current(std::move(initial)) {}

    const Value& current() const { return m_current; }

    bool canUndo() const { return !m_past.empty() || (m_transactionBase && !(*m_transactionBase == m_current)); }
    bool canRedo() const { return !m_future.empty(); }
    bool inTransaction() const { return m_transactionBase.has_value(); }

    // The most values kept for undo. Lowering it drops no value at once: each
    // later step drops one.
    std::int64_t limit() const { return m_limit; }
    void setLimit(std::int64_t limit) { m_limit = limit; }

    // Records an edit. Inside a transaction it only replaces the current
    // value; otherwise a value equal to the current one records nothing, and
    // any other value becomes one step and clears what could be redone.
    void push(Value value)
    {
        if (inTransaction()) {
            m_current = std::move(value);
            return;
        }
        if (value == m_current)
            return;
        record(std::move(value));
    }

    // Replaces the current value without touching the history or an open
    // transaction.
    void setWithoutHistory(Value value) { m_current = std::move(value); }

    void beginTransaction()
    {
        if (!inTransaction())
            m_transactionBase = m_current;
    }

    // Closes the transaction; a value that differs from the base becomes one
    // step from the base. A transaction that changed nothing leaves the redo
    // history intact.
    void endTransaction()
    {
        if (!inTransaction())
            return;
        Value base = std::move(*m_transactionBase);
        m_transactionBase.reset();
        if (base == m_current)
            return;
        Value final = std::exchange(m_current, std::move(base));
        record(std::move(final));
    }

    // Returns to the base and closes the transaction; the history is
    // untouched.
    void cancelTransaction()
    {
        if (!inTransaction())
            return;
        m_current = std::move(*m_transactionBase);
        m_transactionBase.reset();
    }

    // Inside a transaction, cancels it (and reports that as a change).
    bool undo()
    {
        if (inTransaction()) {
            cancelTransaction();
            return true;
        }
        if (m_past.empty())
            return false;
        m_future.push_back(std::exchange(m_current, std::move(m_past.back())));
        m_past.pop_back();
        return true;
    }

    // Nothing inside a transaction.
    bool redo()
    {
        if (inTransaction() || m_future.empty())
            return false;
        m_past.push_back(std::exchange(m_current, std::move(m_future.back())));
        m_future.pop_back();
        return true;
    }

private:
    void record(Value value)
    {
        m_past.push_back(std::exchange(m_current, std::move(value)));
        if (static_cast<std::int64_t>(m_past.size()) > m_limit)
            m_past.pop_front();
        m_future.clear();
    }

    Value m_current;
    std::deque<Value> m_past;    // oldest first; undo returns to the last
    std::vector<Value> m_future; // redo returns to the last
    std::optional<Value> m_transactionBase;
    std::int64_t m_limit = defaultLimit;
};

} // namespace kelvra
