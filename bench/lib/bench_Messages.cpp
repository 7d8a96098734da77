// Messages per second through a handlers list, beside the floor of calling
// the same receivers' methods in a bare loop. "x_floor" is the ratio of the
// time per message to the floor's.
#include "BenchFloor.h"
#include "MessagesUnit.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace {

struct Sink {
    long long count = 0;
};

// Floors keyed by the number of receivers, so that 10 handlers are compared with 10 bare calls and
// not with 1 or 100.
std::map<int, TBenchFloor> &Floors()
{
    static std::map<int, TBenchFloor> floors;
    return floors;
}

// The callable holds a reference, so the sink must outlive every copy of it.
TMessageNotify Counter(Sink &sink)
{
    return [&sink](TMessageType, const QString &, const QString &) { ++sink.count; };
}

void BM_Floor_BareCalls(benchmark::State &state)
{
    const int n = int(state.range(0));
    Sink sink;
    // All n copies count into the same sink: with n = 100 one iteration adds 100 to it.
    const std::vector<TMessageNotify> receivers(n, Counter(sink));
    const QString shortText = QStringLiteral("Сообщение");
    const QString fullText = QStringLiteral("Полный текст сообщения");
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const TMessageNotify &receiver : receivers)
            receiver(TMessageType::mtInfo, shortText, fullText);
        // Makes the compiler treat memory as used here, so the increments cannot be merged across
        // iterations.
        benchmark::ClobberMemory();
    }
    Floors()[n].Add(SecondsSince(start), state.iterations());
    benchmark::DoNotOptimize(sink.count);
    state.SetItemsProcessed(state.iterations());
}

// Receivers without a mutex of their own, or each under its mutex.
template<bool Locked> void BM_Transmit(benchmark::State &state)
{
    const int n = int(state.range(0));
    Sink sink;
    TMessageHandlers handlers;
    // Keeps the owners alive during the loop, because the handlers list is given raw pointers to
    // them.
    std::vector<TSharedPtr<TSharedObject>> owners;
    struct Owner : TSharedObject { };
    for (int i = 0; i < n; ++i) {
        owners.push_back(MakeShared<Owner>());
        if (Locked) {
            const TMessageNotify notify = Counter(sink);
            // This form of handler receives the message object itself. The cast holds because the
            // message transmitted below is a TSimpleMessage; another type sent here would break
            // it.
            handlers.Add(
                owners.back().get(),
                [notify](TMessageData &message) {
                    const auto &simple = static_cast<const TSimpleMessage &>(message);
                    notify(simple.MessageType(), simple.Short(), simple.Full());
                },
                owners.back()->Mutex());
        } else {
            handlers.Add(owners.back().get(), Counter(sink));
        }
    }
    TSimpleMessage message(TMessageType::mtInfo, QStringLiteral("Сообщение"),
                           QStringLiteral("Полный текст сообщения"));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        handlers.Transmit(message);
    Floors()[n].Report(state, "x_floor", SecondsSince(start));
    benchmark::DoNotOptimize(sink.count);
    // An item is one message, not one delivery: n = 100 still counts 1 per iteration.
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// The arguments must match those of BM_Transmit, which looks its floor up by them.
BENCHMARK(BM_Floor_BareCalls)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Transmit<false>)->Name("BM_Transmit")->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_Transmit<true>)->Name("BM_Transmit_UnderReceiverMutex")->Arg(1)->Arg(10)->Arg(100);

BENCHMARK_MAIN();
