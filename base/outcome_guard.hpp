#pragma once
// Turns a failed allocation inside an operation into an ordinary refusal, for
// the front ends' outermost calls (the command line and the editor's commands).
#include <new>
#include <utility>

#include "base/outcome.hpp"

namespace vantrel {

// Runs `operation` (returning Outcome); std::bad_alloc becomes a refusal
// with "内存不足，操作未能完成！\n ".
template <class Operation>
Outcome RefuseOnAllocationFailure(Operation&& operation) {
    try {
        return std::forward<Operation>(operation)();
    } catch (const std::bad_alloc&) {
        return Outcome::Fail(Msg::OutOfMemory);
    }
}

}  // namespace vantrel
