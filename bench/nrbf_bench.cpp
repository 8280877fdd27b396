// Save-file codec: writing and reading a full save (24 items, 9 companions, 10 minions), the
// work done on every focus loss and at every start.
#include <benchmark/benchmark.h>

#include "nrbf/game_save.h"
#include "nrbf/json.h"

namespace {

nrbf::GameSave FullSave() {
  static constexpr const char* kKinds[] = {"slime", "bass",   "bee",      "frog",
                                           "stone", "hopper", "hedgehog", "hamster"};
  nrbf::GameSave save;
  save.wave = 7;
  nrbf::PlayerSave& ps = *save.playerSave;
  ps.gold = 12345;
  for (int i = 0; i < 24; ++i) {
    static constexpr const char* kSlots[] = {"tool_", "", "bow_"};
    ps.items->push_back(
        nrbf::ItemSave{std::string(kSlots[i % 3]) + kKinds[i / 3], 1 + i % 5, i == 0, i % 7 == 5});
  }
  for (int i = 0; i < 9; ++i) {
    ps.germons->push_back(
        nrbf::GermonSave{std::string(kKinds[i % 8]) + (i >= 8 ? "_red" : ""), 1 + i, 3 * i, i < 2});
  }
  for (int i = 0; i < 10; ++i)
    ps.mobs->push_back(nrbf::MobSave{kKinds[i % 8], 1 + i});
  return save;
}

void BM_WriteGameSave(benchmark::State& state) {
  const nrbf::GameSave save = FullSave();
  std::size_t size = 0;
  for (auto _ : state) {
    auto bytes = nrbf::WriteGameSave(save);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WriteGameSave);

void BM_ReadGameSave(benchmark::State& state) {
  const auto bytes = nrbf::WriteGameSave(FullSave());
  for (auto _ : state) {
    auto save = nrbf::ReadGameSave(bytes);
    benchmark::DoNotOptimize(&save);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadGameSave);

// A save written and read back, as a focus loss and the next start do.
void BM_WriteReadGameSave(benchmark::State& state) {
  const nrbf::GameSave save = FullSave();
  for (auto _ : state) {
    auto back = nrbf::ReadGameSave(nrbf::WriteGameSave(save));
    benchmark::DoNotOptimize(&back);
  }
}
BENCHMARK(BM_WriteReadGameSave);

// What packwarden-save dump adds on top of the read.
void BM_ToJson(benchmark::State& state) {
  const nrbf::GameSave save = FullSave();
  for (auto _ : state) {
    auto text = nrbf::ToJson(save);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_ToJson);

}  // namespace
