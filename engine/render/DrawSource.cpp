/*
 * Keeps a list of live draw sources in construction order, which constructors and destructors
 * maintain and the renderer can walk.
 */
#include "engine/render/DrawSource.hpp"

#include <algorithm>

namespace engine {

namespace {

std::vector<DrawSource*>& Sources() {
    static std::vector<DrawSource*> sources;
    return sources;
}

}  // namespace

DrawSource::DrawSource() { Sources().push_back(this); }

DrawSource::~DrawSource() { std::erase(Sources(), this); }

std::span<DrawSource* const> DrawSource::All() { return Sources(); }

}  // namespace engine
