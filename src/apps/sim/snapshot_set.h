// A new set of snapshots that replaces an earlier one in a --snap folder (--snap-overwrite):
// written in a hidden folder and put in place whole, so a stop at any moment leaves the whole
// earlier set or the whole new one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class SnapshotSet {
  public:
    SnapshotSet() = default;
    ~SnapshotSet(); // a set that was not put in place is removed
    SnapshotSet(const SnapshotSet&) = delete;
    SnapshotSet& operator=(const SnapshotSet&) = delete;

    // Removes the hidden folders that runs stopped by force (SIGKILL, a power cut) left beside
    // or inside the --snap folder: those no running korval-sim holds.
    static void ClearLeftovers(const std::string& snapDir);
    // Makes the hidden folder: beside the --snap folder when that holds nothing but snapshots
    // and may be swapped whole, else inside it. False with the reason.
    bool start(const std::string& snapDir, std::string& error);
    // Where the new snapshots are written.
    const std::string& folder() const { return folder_; }
    // The snapshot just written as NNNN.png takes the owner, group and mode of the earlier one
    // of that name, if there is one.
    void takeEarlierPlace(const std::string& name) const;
    // Puts the count new snapshots in place of the earlier set, with the signals that end a run
    // held; false having said why.
    bool publish(int count, const std::vector<std::filesystem::path>& earlier);
    // Removes the hidden folder and what is in it.
    void drop();

  private:
    bool swapWhole();
    bool moveOneByOne(int count, const std::vector<std::filesystem::path>& earlier);

    std::string snapDir_;
    std::string realDir_; // snapDir_ with links resolved: the folder that is swapped
    std::string folder_;
    bool beside_ = false; // folder_ is beside realDir_ (swapped in whole), else inside it
    int lock_ = -1;       // folder_ held open and locked, so no other run clears it
};
