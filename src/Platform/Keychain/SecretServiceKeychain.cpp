#include "Platform/Keychain/SecretServiceKeychain.h"

#include <libsecret/secret.h>

namespace Corvane {

namespace {

struct GErrorHolder
{
    GError *error = nullptr;
    ~GErrorHolder()
    {
        if (error)
            g_error_free(error);
    }
    [[noreturn]] void raise() const
    {
        throw SecretServiceError(error->code, QString::fromUtf8(g_quark_to_string(error->domain)),
                                 QString::fromUtf8(error->message));
    }
};

struct HashTable
{
    GHashTable *table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    ~HashTable() { g_hash_table_unref(table); }
    void insert(const char *key, const QString &value)
    {
        g_hash_table_insert(table, g_strdup(key), g_strdup(value.toUtf8().constData()));
    }
};

constexpr const char *kServiceAttribute = "service";
constexpr const char *kAccountAttribute = "account";
constexpr const char *kContentType = "text/plain";

} // namespace

struct SecretServiceKeychain::Schema
{
    QString service;
    QByteArray name; // keeps the schema name alive for libsecret
    SecretSchema schema{};
};

SecretServiceKeychain::SecretServiceKeychain(const QString &service)
    : m_schema(std::make_unique<Schema>())
{
    m_schema->service = service;
    m_schema->name = service.toUtf8();
    m_schema->schema.name = m_schema->name.constData();
    m_schema->schema.flags = SECRET_SCHEMA_NONE;
    m_schema->schema.attributes[0] = {kServiceAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
    m_schema->schema.attributes[1] = {kAccountAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
    m_schema->schema.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
}

SecretServiceKeychain::~SecretServiceKeychain() = default;

const QString &SecretServiceKeychain::service() const
{
    return m_schema->service;
}

void SecretServiceKeychain::store(const QString &account, const QByteArray &data, const QString &label)
{
    HashTable attributes;
    attributes.insert(kServiceAttribute, m_schema->service);
    attributes.insert(kAccountAttribute, account);

    // libsecret copies the bytes; an empty value is a valid, empty secret.
    SecretValue *value = secret_value_new(data.isEmpty() ? "" : data.constData(), data.size(), kContentType);
    GErrorHolder error;
    const gboolean stored = secret_password_storev_binary_sync(&m_schema->schema, attributes.table,
                                                               SECRET_COLLECTION_DEFAULT, label.toUtf8().constData(),
                                                               value, nullptr, &error.error);
    secret_value_unref(value);
    if (!stored || error.error) {
        if (error.error)
            error.raise();
        throw SecretServiceError(-1, QStringLiteral("secret-service"), QStringLiteral("the item was not stored"));
    }
}

std::optional<QByteArray> SecretServiceKeychain::lookup(const QString &account)
{
    HashTable attributes;
    attributes.insert(kServiceAttribute, m_schema->service);
    attributes.insert(kAccountAttribute, account);

    GErrorHolder error;
    SecretValue *value = secret_password_lookupv_binary_sync(&m_schema->schema, attributes.table, nullptr,
                                                             &error.error);
    if (error.error) {
        if (value)
            secret_value_unref(value);
        error.raise();
    }
    if (!value)
        return std::nullopt;
    gsize length = 0;
    const gchar *bytes = secret_value_get(value, &length);
    QByteArray result(bytes ? bytes : "", static_cast<qsizetype>(length));
    secret_value_unref(value);
    return result;
}

bool SecretServiceKeychain::clear(const QString &account)
{
    HashTable attributes;
    attributes.insert(kServiceAttribute, m_schema->service);
    attributes.insert(kAccountAttribute, account);

    GErrorHolder error;
    const gboolean removed = secret_password_clearv_sync(&m_schema->schema, attributes.table, nullptr, &error.error);
    if (error.error)
        error.raise();
    return removed;
}

QStringList SecretServiceKeychain::accounts()
{
    HashTable attributes;
    attributes.insert(kServiceAttribute, m_schema->service);

    GErrorHolder error;
    GList *items = secret_password_searchv_sync(&m_schema->schema, attributes.table, SECRET_SEARCH_ALL, nullptr,
                                                &error.error);
    QStringList result;
    for (GList *node = items; node; node = node->next) {
        auto *item = SECRET_RETRIEVABLE(node->data);
        GHashTable *itemAttributes = secret_retrievable_get_attributes(item);
        if (!itemAttributes)
            continue;
        const auto *account = static_cast<const gchar *>(g_hash_table_lookup(itemAttributes, kAccountAttribute));
        if (account)
            result.append(QString::fromUtf8(account));
        g_hash_table_unref(itemAttributes);
    }
    g_list_free_full(items, g_object_unref);
    if (error.error)
        error.raise();
    return result;
}

} // namespace Corvane
