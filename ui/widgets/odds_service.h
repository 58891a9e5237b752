// SPDX-License-Identifier: MIT
#pragma once
// The exact odds of expressions, computed off the user-interface thread and kept in a bounded
// cache. History and the board's result line ask it; neither ever waits for an answer.

#include <QMetaType>
#include <QObject>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/odds.h"

namespace velmora::ui {

// An answer, shared by the cache and whoever shows it: a dropped cache entry frees its memory
// once no one shows it any more.
using OddsAnswer = std::shared_ptr<const notation::Odds>;
// The locked dice of an expression by slot, each with its chain (see notation::HeldFaces);
// empty, or no chain in it, for none.
using HeldChains = std::vector<std::optional<notation::HeldChain>>;

class OddsService : public QObject {
    Q_OBJECT
  public:
    // The most the cached answers may hold together.
    static constexpr std::size_t kBudget = std::size_t{64} << 20;
    // What a worker runs; the stop token is requested when the answer is no longer wanted.
    using Compute = std::function<notation::Odds(const notation::Expression&, notation::HeldFaces,
                                                 std::stop_token)>;

    explicit OddsService(QObject* parent = nullptr, std::size_t budget = kBudget,
                         Compute compute = {});
    // Asks every computation to stop and returns at once: closing never waits for the odds.
    ~OddsService() override;
    OddsService(const OddsService&) = delete;
    OddsService& operator=(const OddsService&) = delete;

    // The odds of expression, given the held dice, when they are known (they become the most
    // recently used), else null: a worker then computes them, unless one already does, and
    // answered() follows. Asking for an expression stops the computations of every other one,
    // and asking with held dice those of the same expression with other held dice.
    OddsAnswer Ask(const notation::Expression& expression, const HeldChains& held = {});
    // What names a question in answered(), Known and Computing: the expression's source, and
    // the held dice after it where there are any.
    static std::string KeyOf(const std::string& source, const HeldChains& held);
    // The known odds of a question, by its key (kept, or too large to keep but still shown);
    // starts nothing.
    OddsAnswer Known(const std::string& key) const;
    bool Computing(const std::string& key) const;
    // Drops what is kept of an expression, with or without held dice, and stops its
    // computations.
    void Forget(const std::string& source);

    // The bytes the cached answers hold, counted as BytesOf counts them.
    std::size_t Bytes() const { return bytes_; }
    std::size_t Budget() const { return budget_; }
    std::size_t Kept() const { return order_.size(); }
    static std::size_t BytesOf(const std::string& key, const notation::Odds& odds);
    // Workers still running, stopped or not, in every service of the program.
    static int RunningWorkers();

  signals:
    // The odds of the question key names have been computed; also sent for an answer too large
    // to keep.
    void answered(const QString& key, velmora::ui::OddsAnswer odds);

  private:
    struct Inbox;
    struct Job {
        std::uint64_t id = 0;
        std::string source;
        bool held = false;
        std::stop_source stop;
    };
    struct Entry {
        std::string key;
        std::string source;
        OddsAnswer odds;
        std::size_t bytes = 0;
    };

    void Start(const std::string& key, const notation::Expression& expression,
               const HeldChains& held);
    // The workers' answers, taken from the inbox on the service's thread.
    Q_INVOKABLE void Collect();
    void Arrived(const std::string& key, std::uint64_t id, OddsAnswer odds);
    void Keep(const std::string& key, const std::string& source, OddsAnswer odds);
    void Drop(std::list<Entry>::iterator entry);

    std::size_t budget_;
    Compute compute_;
    std::shared_ptr<Inbox> inbox_;
    std::unordered_map<std::string, Job> running_;
    std::uint64_t nextJob_ = 1;
    std::list<Entry> order_;  // the most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> entries_;
    std::size_t bytes_ = 0;
    // The last answer too large to keep, while someone still shows it: asked again (at every
    // stop of the same roll), it is given rather than computed anew.
    std::string unkeptKey_;
    std::string unkeptSource_;
    std::weak_ptr<const notation::Odds> unkept_;
};

// The odds of one roll given its locked dice, as the windows that show them follow the locks.
class OddsGivenHeld {
  public:
    // Back to no die locked.
    void Clear();
    // Asks for the odds of expression given these locks, unless they are the ones followed;
    // whether they were new. Repetitions (6x4d6kh3) are left alone: their locks name no one roll.
    bool Follow(OddsService& service, const notation::Expression& expression,
                const HeldChains& held);
    // Takes an answer of the service if it is the one asked for; whether it was.
    bool Take(const QString& key, const OddsAnswer& odds);
    bool Following() const { return !key_.empty(); }
    // Null while no die is locked or the odds are being computed.
    const OddsAnswer& Odds() const { return odds_; }

  private:
    HeldChains held_;
    std::string key_;  // the question of the odds given held_; empty while none is locked
    OddsAnswer odds_;
};

}  // namespace velmora::ui

Q_DECLARE_METATYPE(velmora::ui::OddsAnswer)
