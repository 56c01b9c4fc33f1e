/*
 * Carries labels between matching clusters of neighbouring strips. Only the middle band is
 * changed; the bands above and below just vote. The two early passes read the votes from one label
 * and write the outcome to another, so an agreed label does not itself vote. The final pass reads
 * and writes the same label, so there it can travel along the whole band.
 */
#include "BandWindow.h"

namespace {

// What the matching clusters in the four strips around a cluster say.
struct CVotes {
    bool HasWhite = false;
    bool HasBlack = false;
    int64_t LargestMass = 0;

    // Contradicting votes count for neither colour.
    bool AreFor(ClusterLabel label) const
    {
        return label == ClusterLabel::White ? HasWhite && !HasBlack : HasBlack && !HasWhite;
    }
};

CVotes CollectVotes(const CBandWindow& window, int column, const CCluster& cluster, LabelPass pass)
{
    CVotes votes;
    for (const CStripDesc* strip : {window.Middle.FindStrip(column - 1), window.Middle.FindStrip(column + 1),
                                    window.Oldest.FindStrip(column), window.Newest.FindStrip(column)}) {
        if (const CCluster* const match = strip != nullptr ? strip->FindMatch(cluster) : nullptr) {
            votes.HasWhite |= match->Label(pass) == ClusterLabel::White;
            votes.HasBlack |= match->Label(pass) == ClusterLabel::Black;
            votes.LargestMass = std::max(votes.LargestMass, match->Mass);
        }
    }
    return votes;
}

// A cluster that is small beside its neighbours does not become paper on their word.
ClusterLabel AgreeByLevel(const CCluster& cluster, const CVotes& votes, ClusterLabel spreading)
{
    // One white vote is enough, even against black ones, if the mass is more than half of the
    // largest match: beside a match of 500, a cluster of 251 passes and one of 250 does not.
    if (spreading == ClusterLabel::White)
        return votes.HasWhite && 2 * cluster.Mass > votes.LargestMass ? ClusterLabel::White : ClusterLabel::Unknown;
    // This is reached only by clusters that the white round left open. Without a clear vote for
    // black they keep their own label.
    return votes.AreFor(ClusterLabel::Black) ? ClusterLabel::Black : cluster.Label(LabelPass::ByLevel);
}

ClusterLabel AgreeByThreshold(const CVotes& votes, ClusterLabel spreading)
{
    const bool isAccepted = spreading == ClusterLabel::White ? votes.HasWhite : votes.AreFor(ClusterLabel::Black);
    return isAccepted ? spreading : ClusterLabel::Unknown;
}

void UpdateLabel(const CBandWindow& window, int column, CCluster& cluster, LabelPass pass, ClusterLabel spreading)
{
    // Counted on demand, as a cluster that is already settled needs no votes.
    const auto votes = [&] { return CollectVotes(window, column, cluster, pass); };
    switch (pass) {
    case LabelPass::ByLevel:
        if (ClusterLabel& agreed = cluster.Label(LabelPass::AgreedByLevel); agreed == ClusterLabel::Unknown)
            agreed = AgreeByLevel(cluster, votes(), spreading);
        break;
    case LabelPass::ByThreshold:
        // The cluster's own threshold goes before any vote, and replaces what was agreed earlier.
        if (ClusterLabel& agreed = cluster.Label(LabelPass::AgreedByThreshold);
            cluster.Label(pass) != ClusterLabel::Unknown)
            agreed = cluster.Label(pass);
        else if (agreed == ClusterLabel::Unknown)
            agreed = AgreeByThreshold(votes(), spreading);
        break;
    case LabelPass::Final:
        // Here either colour needs votes without contradiction, and a label that is already set is
        // not voted away.
        if (cluster.Label(pass) == ClusterLabel::Unknown && votes().AreFor(spreading))
            cluster.Label(pass) = spreading;
        break;
    default:
        GenAssert();
    }
}

void UpdateStrip(const CBandWindow& window, int column, LabelPass pass, ClusterLabel spreading)
{
    CStripDesc& strip = window.Middle.Strips()[column];
    for (CCluster& cluster : strip.Clusters)
        UpdateLabel(window, column, cluster, pass, spreading);
    // Done before the next strip is updated, so that its votes already see the whitened clusters.
    strip.WhitenLighterClusters(pass);
}

} // namespace

void PropagateLabels(const CBandWindow& window, LabelPass pass)
{
    const int columns = static_cast<int>(window.Middle.Strips().size());
    // White goes first and so wins where both could spread. The sweeps run both ways to reach both
    // sides: in the final pass, a label in column 3 of 6 reaches columns 4, 2, 1 and 0 in the
    // first sweep and column 5 in the second.
    for (const ClusterLabel spreading : {ClusterLabel::White, ClusterLabel::Black}) {
        for (int column = columns - 1; column >= 0; --column)
            UpdateStrip(window, column, pass, spreading);
        for (int column = 0; column < columns; ++column)
            UpdateStrip(window, column, pass, spreading);
    }
}
