#pragma once

#include "web/addresstext.h"
#include "web/webview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

// A web view that records what it was told and completes navigations on demand.
class FakeWebView : public pelmora::web::WebView
{
    Q_OBJECT

public:
    explicit FakeWebView(QWidget *parent = nullptr) : WebView(parent) {}

    QStringList calls;
    QString location; // as the engine reports it: the stored form
    QString title;
    QString selection; // the page's selected text
    bool live = false;

    // Notes the address in full, the blank page included: what the engine is asked to load.
    void Navigate(const QUrl &url) override
    {
        calls << QStringLiteral("Navigate ") + url.toString(QUrl::FullyEncoded);
    }
    void CreateWebView() override
    {
        calls << QStringLiteral("CreateWebView");
        live = true;
    }
    void CloseWebView() override
    {
        calls << QStringLiteral("CloseWebView");
        live = false;
    }
    void GoBack() override { calls << QStringLiteral("GoBack"); }
    void GoForward() override { calls << QStringLiteral("GoForward"); }
    QUrl LocationURL() const override { return pelmora::web::addressFromText(location); }
    QString DocumentTitle() const override { return title; }
    void ExecuteScript(const QString &script) override
    {
        calls << QStringLiteral("ExecuteScript ") + script;
    }
    // Puts selection on the clipboard, as the engine's view puts the page's.
    void CopySelection() override
    {
        calls << QStringLiteral("CopySelection");
        if (!selection.isEmpty())
            QGuiApplication::clipboard()->setText(selection);
    }

    // Ends a navigation on the given page.
    void complete(const QString &url, const QString &pageTitle, bool success = true)
    {
        location = url;
        title = pageTitle;
        emit NavigationCompleted(success, success ? 0 : 1);
    }

    QStringList navigations() const { return calls.filter(QStringLiteral("Navigate ")); }

    // Drops what was recorded so far.
    virtual void forget() { calls.clear(); }
};
