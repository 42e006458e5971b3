#pragma once
// The host's embedding (OLE) layer: the server object behind a document that
// is embedded in another application's document.
struct IKDocument;

class KAxServer
{
public:
    explicit KAxServer(bool oleDoc) : m_oleDoc(oleDoc) {}
    // True when the document is an embedded (OLE) document.
    bool isOleDoc() const { return m_oleDoc; }

    // -- stand-in control (not host API) --
    void setOleDoc(bool oleDoc) { m_oleDoc = oleDoc; }

private:
    bool m_oleDoc = false;
};

class KAxEntry
{
public:
    // The server of a document; null for a document that has none.
    static KAxServer *getServerFromCoreDoc(IKDocument *document);

    // -- stand-in control (not host API) --
    // Gives the document a server (isOleDoc answering oleDoc), or none.
    static void setServer(IKDocument *document, bool hasServer, bool oleDoc = false);
    static void clearServers();
};
