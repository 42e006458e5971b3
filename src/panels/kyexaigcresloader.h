#pragma once
// Keeps the skin sub-package of the AI boxes loaded while it lives.
class KYexAIGCResLoader
{
public:
    KYexAIGCResLoader();
    ~KYexAIGCResLoader();
    KYexAIGCResLoader(const KYexAIGCResLoader &) = delete;
    KYexAIGCResLoader &operator=(const KYexAIGCResLoader &) = delete;
};
