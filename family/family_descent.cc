/*
 * Turns the trees of the RELATIVE file into parent-child pairs of person numbers. descent_pairs
 * reads the records into memory, then has walk_relative_trees call back a PairWalker, which
 * gathers one tree at a time in buffers. A finished tree is appended to the caller's lists; a tree
 * with a problem has its buffers emptied and leaves a warning instead.
 */
#include "family/family_descent.h"

#include <string>

namespace family {

namespace {

// Collects each tree's pairs, and keeps them when the tree was walked whole.
class PairWalker final : public files::RelativeWalker {
 public:
  PairWalker(const files::RelativeRecords& records, std::vector<ParentChild>* pairs,
             std::vector<std::string>* warnings, std::vector<std::pair<int, int>>* members)
      : records_(records), pairs_(pairs), warnings_(warnings), members_(members) {}

  bool problems() const { return problems_; }

  void tree(int, long, int) override {
    tree_.clear();
    tree_members_.clear();
  }
  void entry(const files::RelativeEntry& e) override {
    // The parent is a record number, so the person number has to be looked up in that record. An
    // entry with no parent adds no pair but still counts as a member of its tree.
    if (e.parent > 0) tree_.push_back({records_[e.parent].person, e.fields->person});
    tree_members_.emplace_back(e.tree, e.fields->person);
  }
  void tree_done(int, int) override {
    pairs_->insert(pairs_->end(), tree_.begin(), tree_.end());
    if (members_) members_->insert(members_->end(), tree_members_.begin(), tree_members_.end());
    tree_.clear();
    tree_members_.clear();
  }
  bool problem(const files::RelativeProblem& p) override {
    problems_ = true;
    warnings_->push_back("RELATIVE file, " + files::relative_problem_text(p) +
                         "; the tree's descent is left out");
    // Entries gathered before the problem turned up must not reach the caller's lists, even if the
    // tree is later reported as done.
    tree_.clear();
    tree_members_.clear();
    return true;  // the other trees are exported
  }
  void departure(const files::RelativeDeparture& d) override {
    // Other kinds of departure pass without a warning.
    if (d.kind != files::RelativeDepartureKind::kParentNotAbove) return;
    warnings_->push_back("RELATIVE file, tree " + std::to_string(d.tree) + ": the parent link " +
                         std::to_string(d.link) + " of entry " + std::to_string(d.record) +
                         " names no entry of the level above; that person's parent is left out");
  }

 private:
  // Borrowed from descent_pairs, whose local records outlive the walker.
  const files::RelativeRecords& records_;
  std::vector<ParentChild>* pairs_;
  std::vector<std::string>* warnings_;
  // May be null, when the caller wants the pairs alone.
  std::vector<std::pair<int, int>>* members_;
  std::vector<ParentChild> tree_;
  std::vector<std::pair<int, int>> tree_members_;
  // Covers the whole walk and is not reset between trees, because descent_pairs reads it after the
  // last one.
  bool problems_ = false;
};

}  // namespace

platform::Status descent_pairs(files::RelativeFile& file, std::vector<ParentChild>* pairs,
                               std::vector<std::string>* warnings,
                               std::vector<std::pair<int, int>>* members) {
  files::RelativeRecords records;
  platform::Status s = files::read_relative_records(*file.file, &records);
  if (!s.ok()) return s;
  PairWalker walker(records, pairs, warnings, members);
  s = files::walk_relative_trees(file.header, records, walker);
  // A tree's problem is its warning; a file that cannot be walked at all
  // (root records past what a link can name) is the caller's failure.
  return s.ok() || walker.problems() ? platform::Status::Ok() : s;
}

}  // namespace family
