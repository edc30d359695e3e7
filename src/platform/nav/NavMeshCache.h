#pragma once
// The cache of built navigation meshes, for NavMesh.cpp alone: a file is a
// header, the packed tile data as the build made it (before the mesh linked
// it), and a checksum of both.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/nav/NavMesh.h"

namespace curbside::navcache {

constexpr uint32_t kCacheMagic = 0x4e564d43;  // "CMVN"
constexpr uint32_t kCacheVersion = 1;

struct CacheHeader {
    uint32_t magic = kCacheMagic;
    uint32_t version = kCacheVersion;
    uint64_t keyA = 0, keyB = 0;  // two independent hashes of the input
    int32_t polygons = 0, vertices = 0;
    float bmin[3]{}, bmax[3]{};
    int32_t dataSize = 0;
    int32_t reserved = 0;  // no padding: the header is written and hashed byte for byte
};
static_assert(sizeof(CacheHeader) == 64);

/// Two 64-bit hashes of the build's input (vertices as Recast takes them, indices, settings).
std::pair<uint64_t, uint64_t> inputKey(const std::vector<float>& verts, const NavGeometry& g,
                                       const NavBuildSettings& s);
/// Header, tile data and checksum, as writeCached lays them out; the header
/// must agree with the tile and the checksum with both. False with `why` when refused.
bool parseCacheFile(const std::vector<unsigned char>& file, CacheHeader& head, std::string& why);
/// The packed data of a mesh built before from this input, or nothing
/// (absent, damaged, unsound or another input); what was refused is said.
bool readCached(const std::pair<uint64_t, uint64_t>& key, CacheHeader& head, std::vector<unsigned char>& data);
/// Keeps the packed data in the cache folder (when one is set).
void writeCached(const CacheHeader& head, const unsigned char* data);

}  // namespace curbside::navcache
