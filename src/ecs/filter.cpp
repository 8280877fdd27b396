#include "ecs/filter.h"

namespace ecs {

FilterBase::FilterBase(World& world, std::initializer_list<PoolBase*> include, PoolBase* exclude)
    : world_(world), exclude_(exclude) {
  assert(include.size() >= 1 && include.size() <= include_.size());
  for (PoolBase* pool : include)
    include_[includeCount_++] = pool;
  // Filters of passing things (hits, popups, corpses, removals) hold a handful at a time: with
  // this much room from the start, they never grow in play.
  ids_.reserve(kFirstRoom);
  gens_.reserve(kFirstRoom);
  for (int k = 0; k < includeCount_; ++k)
    components_[k].reserve(kFirstRoom);
  pending_.reserve(kFirstRoom);
  // Only ids present in every included pool can match; scan the shortest presence array.
  const PoolBase* shortest = include_[0];
  for (const PoolBase* pool : Included()) {
    if (pool->present_.size() < shortest->present_.size()) shortest = pool;
  }
  for (int id = 0; id < static_cast<int>(shortest->present_.size()); ++id) {
    if (Matches(id)) Insert(id, world_.gens_[id]);
  }
  // Subscribe last: if filling throws, no pool keeps a pointer to this half-made filter.
  for (PoolBase* pool : Included())
    pool->including_.push_back(this);
  if (exclude_ != nullptr) exclude_->excluding_.push_back(this);
}

FilterBase::~FilterBase() = default;

bool FilterBase::HasIncluded(int id) const noexcept {
  for (const PoolBase* pool : Included()) {
    if (!pool->Has(id)) return false;
  }
  return true;
}

void FilterBase::Enter(int id) {
  if (lockDepth_ > 0) {
    pending_.push_back({id, world_.gens_[id], true});
  } else {
    Insert(id, world_.gens_[id]);
  }
}

void FilterBase::Leave(int id) {
  if (lockDepth_ > 0) {
    pending_.push_back({id, 0, false});
  } else {
    Erase(id);
  }
}

void FilterBase::Insert(int id, std::uint32_t gen) {
  if (static_cast<std::size_t>(id) >= indexOf_.size()) indexOf_.resize(id + 1, -1);
  if (indexOf_[id] >= 0) return;
  for (int k = 0; k < includeCount_; ++k) {
    components_[k].push_back(include_[k]->Address(id));
  }
  ids_.push_back(id);
  gens_.push_back(gen);
  indexOf_[id] = Count() - 1;
  ++version_;
}

void FilterBase::Erase(int id) noexcept {
  if (static_cast<std::size_t>(id) >= indexOf_.size() || indexOf_[id] < 0) return;
  const int index = indexOf_[id];
  const int last = Count() - 1;
  for (int k = 0; k < includeCount_; ++k) {
    components_[k][index] = components_[k][last];
    components_[k].pop_back();
  }
  ids_[index] = ids_[last];
  gens_[index] = gens_[last];
  indexOf_[ids_[index]] = index;
  indexOf_[id] = -1;
  ids_.pop_back();
  gens_.pop_back();
  ++version_;
}

void FilterBase::Unlock() {
  assert(lockDepth_ > 0);
  if (--lockDepth_ > 0) return;
  // Transitions of one id alternate enter/leave, so replaying them in order ends in the state the
  // world is in now, also when an id was destroyed and reused meanwhile.
  for (const Change& change : pending_) {
    if (change.enters) {
      Insert(change.id, change.gen);
    } else {
      Erase(change.id);
    }
  }
  pending_.clear();
}

}  // namespace ecs
