#include "ecs/pool.h"

#include "ecs/filter.h"

namespace ecs {

void PoolBase::MarkAdded(int id) {
  if (static_cast<std::size_t>(id) >= present_.size()) present_.resize(id + 1);
  present_[id] = 1;
  ++count_;
  for (FilterBase* filter : including_) {
    if (filter->Matches(id)) filter->Enter(id);
  }
  // It had every included type and lacked this one, so it matched until now.
  for (FilterBase* filter : excluding_) {
    if (filter->HasIncluded(id)) filter->Leave(id);
  }
}

void PoolBase::MarkRemoved(int id) {
  // Ask before clearing: only filters it matched until now lose it.
  for (FilterBase* filter : including_) {
    if (filter->Matches(id)) filter->Leave(id);
  }
  present_[id] = 0;
  --count_;
  for (FilterBase* filter : excluding_) {
    if (filter->Matches(id)) filter->Enter(id);
  }
}

}  // namespace ecs
