#pragma once

#include "platform/Text/TextEnginePool.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace kelvra {

// Engines for tests: what they read is scripted, and what they were asked is
// counted. The scripts run on the pool's workers, several at once.
class FakeTextEngines final {
public:
    using TextScript = std::function<RecognitionOutcome<std::vector<EngineLine>>(const QImage& image, double scale)>;
    using LineScript = std::function<RecognitionOutcome<std::vector<Rect>>(const QImage& image, double scale)>;
    using CodeScript = std::function<RecognitionOutcome<std::vector<EngineCode>>(const QImage& image)>;

    // Set before the pool runs anything. The lines found are by default the
    // boxes of the lines the text script reads.
    TextScript text = [](const QImage&, double) { return std::vector<EngineLine>{}; };
    LineScript lines = [this](const QImage& image, double scale) -> RecognitionOutcome<std::vector<Rect>> {
        auto read = text(image, scale);
        if (const auto* error = std::get_if<RecognitionError>(&read))
            return *error;
        std::vector<Rect> boxes;
        for (const EngineLine& line : std::get<std::vector<EngineLine>>(read))
            boxes.push_back(line.box);
        return boxes;
    };
    CodeScript codes = [](const QImage&) { return std::vector<EngineCode>{}; };

    // Engines that call this object's scripts; it must outlive their pool.
    TextEnginePool::EngineFactory factory()
    {
        return [this](std::stop_token) -> std::unique_ptr<TextEngine> {
            {
                const std::lock_guard lock(m_mutex);
                m_creatingThreads.insert(std::this_thread::get_id());
            }
            ++m_created;
            return std::make_unique<Engine>(*this);
        };
    }

    int created() const { return m_created.load(); }
    int textReadings() const { return m_textReadings.load(); }
    int lineFindings() const { return m_lineFindings.load(); }
    int codeReadings() const { return m_codeReadings.load(); }
    // Readings an engine made on another thread than the one that made it.
    int foreignReadings() const { return m_foreignReadings.load(); }
    // How many threads created engines.
    int creatingThreads() const
    {
        const std::lock_guard lock(m_mutex);
        return int(m_creatingThreads.size());
    }

private:
    class Engine final : public TextEngine {
    public:
        explicit Engine(FakeTextEngines& owner) : m_owner(owner) {}
        RecognitionOutcome<std::vector<EngineLine>> readText(const QImage& image, double scale) override
        {
            countThread();
            ++m_owner.m_textReadings;
            return m_owner.text(image, scale);
        }
        RecognitionOutcome<std::vector<Rect>> findLines(const QImage& image, double scale) override
        {
            countThread();
            ++m_owner.m_lineFindings;
            return m_owner.lines(image, scale);
        }
        RecognitionOutcome<std::vector<EngineCode>> readCodes(const QImage& image) override
        {
            countThread();
            ++m_owner.m_codeReadings;
            return m_owner.codes(image);
        }

    private:
        void countThread()
        {
            if (std::this_thread::get_id() != m_thread)
                ++m_owner.m_foreignReadings;
        }

        FakeTextEngines& m_owner;
        std::thread::id m_thread = std::this_thread::get_id();
    };

    mutable std::mutex m_mutex;
    std::set<std::thread::id> m_creatingThreads;
    std::atomic<int> m_created{0};
    std::atomic<int> m_textReadings{0};
    std::atomic<int> m_lineFindings{0};
    std::atomic<int> m_codeReadings{0};
    std::atomic<int> m_foreignReadings{0};
};

} // namespace kelvra
