// A strict stage fed lines of text, for the tests that look at the tables
// it fills as it reads them.
#pragma once

#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>

#include "driver/translator.h"
#include "structure/know/tables.h"
#include "structure/stage.h"

namespace vorn::test {

// A strict stage that has been handed `lines`, for the tests that look at
// the tables it filled.
struct FedStage {
    explicit FedStage(std::initializer_list<std::string> lines) : ctx(messages)
    {
        ctx.options.strict = true;
        ctx.file.message_file_name = "main.c";
        stage.emplace(ctx, out);
        for (std::string line : lines)
            stage->push(line);
    }
    const Tables& tables() const { return stage->tables(); }

    std::ostringstream messages;
    std::ostringstream out;
    Context ctx;
    std::optional<StructureStage> stage;
};

} // namespace vorn::test
