#pragma once

#include <map>
#include <string>
#include <vector>

// Every text the program shows, the names of its settings and instrument-set
// files and its manual page names, looked up by a case-sensitive key.
class TMessageBundle
{
public:
    // The text under the key, or the empty text when the key is absent.
    std::string GetText(std::string key) const;
    // The list under the key, or an empty list.
    std::vector<std::string> GetList(std::string key) const;
    // Number of distinct keys with a text.
    std::size_t TextCount() const { return textMap.size(); }

protected:
    // Keeps the first text of a repeated key.
    void AddText(const std::string& key, const std::string& text);
    // Stores the first count items under the key; keeps the first list of a
    // repeated key.
    void AddList(const char* const items[], int count, const std::string& key);

private:
    std::map<std::string, std::string> textMap;
    std::map<std::string, std::vector<std::string>> listMap;
    const std::string emptyText;
};

// The English texts.
class TEngMessageBundle : public TMessageBundle
{
public:
    TEngMessageBundle();
};
