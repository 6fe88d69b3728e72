/*
 * Keeps callbacks in a linked list that grows and drains at its head.
 */
#include "AtExit.h"

#include <memory>
#include <new>

namespace {

struct ExitNode {
  std::unique_ptr<ExitNode> next;
  ExitCallback callback;
};

// Built on first use, so other files' static constructors can register.
std::unique_ptr<ExitNode>& Head() {
  static std::unique_ptr<ExitNode> head;
  return head;
}

}  // namespace

int RegisterExitCallback(ExitCallback callback) {
  std::unique_ptr<ExitNode> node(new (std::nothrow) ExitNode{nullptr, callback});
  if (!node) return 1;
  node->next = std::move(Head());
  Head() = std::move(node);
  return 0;
}

void RunExitCallbacks() {
  while (std::unique_ptr<ExitNode> node = std::move(Head())) {
    // Unlinked first, so the callback may register another.
    Head() = std::move(node->next);
    if (node->callback) node->callback();
  }
}
