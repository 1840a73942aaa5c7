// SPDX-License-Identifier: MIT
#pragma once

// What the archive's tests share: a folder of their own for real database
// files, and short ways to take a value out of a result, failing the test
// with the archive's reason when there is none.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <variant>

#include "archive/archive.hpp"

namespace csrc::testing {

class TemporaryFolder {
public:
    TemporaryFolder() {
        const ::testing::TestInfo* const test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("csrc-archive-" + std::string{test->name()} + "-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The value; a failure ends the test with its reason.
template <class Value>
Value valueOf(archive::Result<Value> result) {
    if (auto* const failure = std::get_if<archive::Failure>(&result)) {
        throw std::runtime_error("archive failure: " + failure->why);
    }
    return std::move(std::get<Value>(result));
}

inline void done(const archive::Outcome& outcome) {
    if (outcome) {
        throw std::runtime_error("archive failure: " + outcome->why);
    }
}

// The failure a result holds; a value ends the test.
template <class Value>
archive::Failure failureOf(const archive::Result<Value>& result) {
    if (const auto* const failure = std::get_if<archive::Failure>(&result)) {
        return *failure;
    }
    throw std::runtime_error("expected the archive to fail, and it did not");
}

inline archive::Failure failureOf(const archive::Outcome& outcome) {
    if (outcome) {
        return *outcome;
    }
    throw std::runtime_error("expected the archive to fail, and it did not");
}

inline archive::Archive openArchive(const std::string& path, const archive::OpenOptions& options = {}) {
    return std::move(valueOf(archive::Archive::open(path, options)).archive);
}

inline archive::EntryRecord entry(std::string region, std::string identity, std::string title, std::string date,
                                  std::string number = {}) {
    return archive::EntryRecord{std::move(region), identity,          std::move(title),
                                std::move(date),   std::move(number), "https://www.csrc.gov.cn/" + identity,
                                std::nullopt};
}

// Runs the writes in one transaction and commits it.
template <class Writes>
void inTransaction(archive::Archive& archive, Writes&& writes) {
    archive::WriteTransaction transaction = valueOf(archive.beginWrite());
    writes(transaction);
    done(transaction.commit());
}

}  // namespace csrc::testing
