// SPDX-License-Identifier: MIT
#include "ui/widgets/odds_service.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QLoggingCategory>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace velmora::ui {

Q_LOGGING_CATEGORY(lcOdds, "velmora.ui.odds")

namespace {

std::atomic<int> running{0};

// The answers whose drop gives the allocator's freed memory back to the system.
constexpr std::size_t kTrimAfter = std::size_t{1} << 20;

notation::Odds ComputeStoppable(const notation::Expression& expression, notation::HeldFaces held,
                                std::stop_token stop) {
    return notation::ComputeOdds(expression, {.held = held, .stop = std::move(stop)});
}

bool AnyHeld(const HeldChains& held) {
    return std::any_of(held.begin(), held.end(),
                       [](const auto& chain) { return chain.has_value(); });
}

// The answer where the computation could not run to its end: more work than this machine can
// give it (the log says what ran out or failed).
OddsAnswer Refusal() {
    notation::Odds odds;
    odds.status = notation::Odds::Status::TooLarge;
    odds.refusal = notation::Odds::Refusal::TooMuchWork;
    return std::make_shared<const notation::Odds>(std::move(odds));
}

}  // namespace

// Where the workers leave their answers: the service while it lives, nothing afterwards. The
// workers share it with the service, so that neither waits for the other to end. The answers
// pass under its own lock; the event queue only wakes the service.
struct OddsService::Inbox {
    struct Letter {
        std::string key;
        std::uint64_t id = 0;
        OddsAnswer odds;
    };
    std::mutex mutex;
    OddsService* service = nullptr;
    std::vector<Letter> letters;

    void Post(std::string key, std::uint64_t id, OddsAnswer odds) {
        const std::lock_guard lock(mutex);
        if (service == nullptr) return;
        letters.push_back({std::move(key), id, std::move(odds)});
        // Queued to the service's thread; an event left when the service goes is dropped with it.
        if (letters.size() == 1)
            QMetaObject::invokeMethod(service, "Collect", Qt::QueuedConnection);
    }
    std::vector<Letter> Take() {
        const std::lock_guard lock(mutex);
        return std::exchange(letters, {});
    }
};

OddsService::OddsService(QObject* parent, std::size_t budget, Compute compute)
    : QObject(parent),
      budget_(budget),
      compute_(compute ? std::move(compute) : Compute(ComputeStoppable)),
      inbox_(std::make_shared<Inbox>()) {
    static const int registered = qRegisterMetaType<OddsAnswer>();
    Q_UNUSED(registered);
    inbox_->service = this;
}

OddsService::~OddsService() {
    {
        const std::lock_guard lock(inbox_->mutex);
        inbox_->service = nullptr;
        inbox_->letters.clear();
    }
    for (auto& [source, job] : running_) job.stop.request_stop();
}

OddsAnswer OddsService::Ask(const notation::Expression& expression, const HeldChains& held) {
    const std::string& source = expression.Source();
    const std::string key = KeyOf(source, held);
    // Another expression, or other held dice, replaced the question being computed: its answer
    // is no longer wanted.
    for (auto job = running_.begin(); job != running_.end();) {
        const bool replaced = job->second.source != source ||
                              (job->second.held && key != source && job->first != key);
        if (!replaced) {
            ++job;
            continue;
        }
        job->second.stop.request_stop();
        job = running_.erase(job);
    }
    if (const auto found = entries_.find(key); found != entries_.end()) {
        order_.splice(order_.begin(), order_, found->second);
        return found->second->odds;
    }
    if (OddsAnswer shown = Known(key)) return shown;  // too large to keep, still shown
    if (!running_.contains(key)) Start(key, expression, held);
    return nullptr;
}

std::string OddsService::KeyOf(const std::string& source, const HeldChains& held) {
    if (!AnyHeld(held)) return source;
    // "4d6kh3 held 1=6 2=6": the slots counted from 1, as the command line names them.
    std::string key = source + " held";
    for (std::size_t slot = 0; slot < held.size(); ++slot) {
        if (!held[slot]) continue;
        key += ' ' + std::to_string(slot + 1) + '=';
        for (std::size_t i = 0; i < held[slot]->size(); ++i) {
            if (i > 0) key += ',';
            key += std::to_string((*held[slot])[i]);
        }
    }
    return key;
}

OddsAnswer OddsService::Known(const std::string& key) const {
    if (const auto found = entries_.find(key); found != entries_.end()) return found->second->odds;
    return key == unkeptKey_ ? unkept_.lock() : nullptr;
}

bool OddsService::Computing(const std::string& key) const {
    return running_.contains(key);
}

void OddsService::Forget(const std::string& source) {
    for (auto job = running_.begin(); job != running_.end();) {
        if (job->second.source != source) {
            ++job;
            continue;
        }
        job->second.stop.request_stop();
        job = running_.erase(job);
    }
    for (auto entry = order_.begin(); entry != order_.end();) {
        const auto next = std::next(entry);
        if (entry->source == source) Drop(entry);
        entry = next;
    }
    if (unkeptSource_ == source) {
        unkeptKey_.clear();
        unkeptSource_.clear();
        unkept_.reset();
    }
}

std::size_t OddsService::BytesOf(const std::string& key, const notation::Odds& odds) {
    // The answer's own storage, its key three times (the entry's key and source, the index)
    // and their nodes.
    constexpr std::size_t kNodes = 4 * sizeof(void*) + sizeof(Entry) + sizeof(std::string);
    return sizeof(notation::Odds) + odds.totals.capacity() * sizeof(odds.totals.front()) +
           3 * key.capacity() + kNodes;
}

int OddsService::RunningWorkers() {
    return running.load();
}

void OddsService::Start(const std::string& key, const notation::Expression& expression,
                        const HeldChains& held) {
    Job job;
    job.id = nextJob_++;
    job.source = expression.Source();
    job.held = key != job.source;
    // Counted before the thread starts, so that no one sees none running before it begins.
    ++running;
    try {
        // Detached: the service never joins a worker, so closing never waits for one; a stopped
        // worker ends on its own and leaves its answer in an inbox that no one reads.
        std::thread([inbox = inbox_, compute = compute_, expression, held, key, id = job.id,
                     stop = job.stop.get_token()] {
            OddsAnswer answer;
            try {
                notation::Odds odds = compute(expression, held, stop);
                // Kept for long: the room a growing vector reserved would be counted too.
                odds.totals.shrink_to_fit();
                answer = std::make_shared<const notation::Odds>(std::move(odds));
            } catch (const std::bad_alloc&) {
                qCWarning(lcOdds) << "not enough memory for the odds of"
                                  << QString::fromStdString(key);
                answer = Refusal();
            } catch (const std::exception& error) {
                // A failure of the computation must not end the program: the odds are refused.
                qCWarning(lcOdds) << "the odds of" << QString::fromStdString(key)
                                  << "failed:" << error.what();
                answer = Refusal();
            }
            inbox->Post(key, id, std::move(answer));
            --running;
        }).detach();
    } catch (const std::system_error& error) {
        --running;
        qCWarning(lcOdds) << "no worker thread for the odds:" << error.what();
        const OddsAnswer refusal = Refusal();
        QMetaObject::invokeMethod(
            this, [this, key, refusal] { emit answered(QString::fromStdString(key), refusal); },
            Qt::QueuedConnection);
        return;
    }
    running_.emplace(key, std::move(job));
}

void OddsService::Collect() {
    for (Inbox::Letter& letter : inbox_->Take()) {
        Arrived(letter.key, letter.id, std::move(letter.odds));
    }
}

void OddsService::Arrived(const std::string& key, std::uint64_t id, OddsAnswer odds) {
    const auto job = running_.find(key);
    if (job == running_.end() || job->second.id != id) return;  // stopped: no longer wanted
    const std::string source = job->second.source;
    running_.erase(job);
    if (odds->status == notation::Odds::Status::Cancelled) return;
    Keep(key, source, odds);
    emit answered(QString::fromStdString(key), odds);
}

void OddsService::Keep(const std::string& key, const std::string& source, OddsAnswer odds) {
    const std::size_t bytes = BytesOf(key, *odds);
    if (bytes > budget_) {
        qCInfo(lcOdds) << "the odds of" << QString::fromStdString(key) << "take" << bytes
                       << "bytes, more than the cache holds: they are not kept";
        unkeptKey_ = key;
        unkeptSource_ = source;
        unkept_ = odds;
        return;
    }
    if (const auto found = entries_.find(key); found != entries_.end()) Drop(found->second);
    order_.push_front({key, source, std::move(odds), bytes});
    entries_.emplace(key, order_.begin());
    bytes_ += bytes;
    while (bytes_ > budget_) Drop(std::prev(order_.end()));
}

void OddsService::Drop(std::list<Entry>::iterator entry) {
    bytes_ -= entry->bytes;
    // Freed here, not later by whoever still shows it.
    const bool large = entry->bytes >= kTrimAfter && entry->odds.use_count() == 1;
    entries_.erase(entry->key);
    order_.erase(entry);
#ifdef __GLIBC__
    // glibc keeps what the workers freed in their arenas for reuse, tens of MB after a large
    // answer: a large answer gone, it gives that back to the system (a few ms).
    if (large) malloc_trim(0);
#else
    Q_UNUSED(large);
#endif
}

void OddsGivenHeld::Clear() {
    held_.clear();
    key_.clear();
    odds_ = nullptr;
}

bool OddsGivenHeld::Follow(OddsService& service, const notation::Expression& expression,
                           const HeldChains& held) {
    if (expression.Repeats() > 1 || held == held_) return false;
    held_ = held;
    const std::string key = OddsService::KeyOf(expression.Source(), held_);
    key_ = key == expression.Source() ? std::string() : key;
    odds_ = key_.empty() ? nullptr : service.Ask(expression, held_);
    return true;
}

bool OddsGivenHeld::Take(const QString& key, const OddsAnswer& odds) {
    if (key_.empty() || key.toStdString() != key_) return false;
    odds_ = odds;
    return true;
}

}  // namespace velmora::ui
